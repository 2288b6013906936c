// Resource access: embedded files through handles, the disk fallback, and the handle table.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "TempDir.h"
#include "core/EmbedResMgr.h"
#include "core/ResourceManager.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

const char* const entryScript = "script/init.lua";

// Expected content comes from the source tree, so it always matches what was packed into the
// program.
std::string sourceFile(const std::string& path)
{
    return testsupport::readFile(std::filesystem::path(SOURCE_DIR) / path);
}

// Reads in fixed chunks until read returns 0. After any short read, the next read must return 0,
// so a short read marks the end. For example, 10 bytes read in chunks of 4 from position 4 give 4,
// then 2, then 0.
std::string readAll(EmbedResMgr& resources, ResHandle* handle, std::size_t chunk)
{
    std::string content;
    std::string buffer(chunk, '\0');
    for (std::size_t got; (got = resources.read(buffer.data(), chunk, handle)) > 0;) {
        // Only the bytes just read are appended; the rest of the buffer still holds data from
        // earlier reads.
        content.append(buffer, 0, got);
        if (got < chunk) {
            EXPECT_EQ(resources.read(buffer.data(), chunk, handle), 0u);
        }
    }
    return content;
}

TEST(EmbedResMgr, EmbeddedFileReadsInChunksUntilItsLength)
{
    EmbedResMgr resources;
    ResHandle* handle = resources.open(entryScript);
    ASSERT_NE(handle, nullptr);
    // An embedded handle is marked as embedded and not as a file.
    EXPECT_TRUE(handle->isEmbedded);
    EXPECT_FALSE(handle->isFile);
    const std::string expected = sourceFile(entryScript);
    EXPECT_EQ(resources.length(handle), expected.size());
    // Reading in chunks of 7 makes the last read short unless the length is a multiple of 7.
    EXPECT_EQ(readAll(resources, handle, 7), expected);
    // After the whole file has been read, the position equals its length.
    EXPECT_EQ(resources.tell(handle), expected.size());
    resources.close(handle);
}

TEST(EmbedResMgr, SeekKeepsThePositionWithinTheFile)
{
    EmbedResMgr resources;
    ResHandle* handle = resources.open(entryScript);
    ASSERT_NE(handle, nullptr);
    const auto length = static_cast<std::int64_t>(resources.length(handle));
    ASSERT_GT(length, 4);
    struct Case {
        std::int64_t start;
        std::int32_t offset;
        int origin;
        std::int64_t expected;
    };
    // Results are clamped to [0, length] instead of failing. For example, start 2 with SEEK_CUR -3
    // gives -1, which becomes 0, and SEEK_END +4 stays at length.
    const Case cases[] = {
        {3, 2, SEEK_SET, 2},
        {3, -1, SEEK_SET, 0},
        {0, static_cast<std::int32_t>(length + 5), SEEK_SET, length},
        {2, 1, SEEK_CUR, 3},
        {2, -1, SEEK_CUR, 1},
        {2, static_cast<std::int32_t>(length), SEEK_CUR, length},
        {2, -3, SEEK_CUR, 0},
        {0, 0, SEEK_END, length},
        {0, -3, SEEK_END, length - 3},
        {0, 4, SEEK_END, length},
        {0, static_cast<std::int32_t>(-length - 1), SEEK_END, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.start << " " << c.offset << " " << c.origin);
        // Every case starts from its own position set with SEEK_SET.
        ASSERT_TRUE(resources.seek(handle, static_cast<std::int32_t>(c.start), SEEK_SET));
        EXPECT_TRUE(resources.seek(handle, c.offset, c.origin));
        EXPECT_EQ(resources.tell(handle), static_cast<std::size_t>(c.expected));
    }
    ASSERT_TRUE(resources.seek(handle, 0, SEEK_END));
    // Origin 3 is none of SEEK_SET, SEEK_CUR or SEEK_END, so seek fails and the position stays
    // where it was.
    EXPECT_FALSE(resources.seek(handle, 0, 3));
    EXPECT_EQ(resources.tell(handle), static_cast<std::size_t>(length));

    char buffer[16];
    // At the end, read returns nothing; two bytes before the end, it returns just those two,
    // however large the buffer.
    EXPECT_EQ(resources.read(buffer, sizeof buffer, handle), 0u);
    ASSERT_TRUE(resources.seek(handle, -2, SEEK_END));
    EXPECT_EQ(resources.read(buffer, sizeof buffer, handle), 2u);
    EXPECT_EQ(std::string(buffer, 2), sourceFile(entryScript).substr(static_cast<std::size_t>(length - 2)));
    resources.close(handle);
}

TEST(EmbedResMgr, EveryHandleLivesUntilItsOwnClose)
{
    EmbedResMgr resources;
    ResHandle* first = resources.open(entryScript);
    ResHandle* second = resources.open(entryScript);
    ResHandle* third = resources.open(entryScript);
    ASSERT_NE(first, second);
    CaptureStdout();
    resources.close(first);
    const std::string log = GetCapturedStdout();
    // Closing one handle logs its removal and then one line for each handle still open.
    EXPECT_NE(log.find("[ResMgr] remove_res_handle\r\n"), std::string::npos);
    // One line for each other handle still open.
    std::size_t others = 0;
    // Each search starts just past the previous match, so every line with this prefix is counted
    // once.
    for (std::size_t at = log.find("[ResMgr] 33333"); at != std::string::npos; at = log.find("[ResMgr] 33333", at + 1))
        ++others;
    EXPECT_EQ(others, 2u);
    // The second handle keeps its own position and still reads the whole file after the first one
    // was closed.
    EXPECT_EQ(readAll(resources, second, 1000), sourceFile(entryScript));
    // A closed handle is unknown: closing it again or reading it does nothing.
    resources.close(first);
    char byte;
    // Reading a closed handle returns 0.
    EXPECT_EQ(resources.read(&byte, 1, first), 0u);
    resources.close(second);
    resources.close(third);
}

TEST(EmbedResMgr, NullHandleReadsNothing)
{
    EmbedResMgr resources;
    char buffer[4];
    // With a null handle every call returns 0 or false, and close does nothing.
    EXPECT_EQ(resources.read(buffer, sizeof buffer, nullptr), 0u);
    EXPECT_EQ(resources.length(nullptr), 0u);
    EXPECT_EQ(resources.tell(nullptr), 0u);
    EXPECT_FALSE(resources.seek(nullptr, 0, SEEK_SET));
    resources.close(nullptr);
}

TEST(EmbedResMgr, FileNotPackedComesFromDiskWithItsLogLines)
{
    std::ofstream("disk_only.txt") << "0123456789";
    EmbedResMgr resources;
    CaptureStdout();
    ResHandle* handle = resources.open("disk_only.txt");
    const std::string log = GetCapturedStdout();
    ASSERT_NE(handle, nullptr);
    EXPECT_TRUE(handle->isFile);
    EXPECT_FALSE(handle->isEmbedded);
    // Opening a file that is not packed logs the lookup, the failed embedded search, the fallback
    // to disk and the new handle, in this order.
    const char* lines[] = {
        "[debug] [EmbedRes] open : disk_only.txt (ZGlza19vbmx5LnR4dA==)\r\n",
        "[error] [EmbedRes] Cannot find res: /ZGlza19vbmx5LnR4dA==\r\n",
        "[warning] [EmbedRes] Try load res from local disk: disk_only.txt\r\n",
        "[debug] [ResMgr] add_res_handle filepath:disk_only.txt\r\n",
    };
    std::size_t previous = 0;
    for (const char* line : lines) {
        const std::size_t at = log.find(line);
        EXPECT_NE(at, std::string::npos) << line << log;
        // Each line must appear no earlier than the one before it, which checks the order as well
        // as presence.
        EXPECT_GE(at, previous) << line;
        previous = at;
    }
    // A disk handle reports the file's real size, here 10 bytes.
    EXPECT_EQ(resources.length(handle), 10u);
    EXPECT_TRUE(resources.seek(handle, 4, SEEK_SET));
    EXPECT_EQ(resources.tell(handle), 4u);
    CaptureStdout();
    // From position 4, the remaining six bytes come back in reads of 4 and then 2; each read from
    // disk logs a warning.
    EXPECT_EQ(readAll(resources, handle, 4), "456789");
    EXPECT_NE(GetCapturedStdout().find("[warning] [EmbedRes] Try read res from local disk: \r\n"), std::string::npos);
    resources.close(handle);
}

TEST(EmbedResMgr, DiskFilesAreTriedUnderTheRootDirectoryFirst)
{
    std::filesystem::create_directories("root/res");
    std::filesystem::create_directories("res");
    std::ofstream("root/res/both.txt") << "from root";
    std::ofstream("res/both.txt") << "from working dir";
    EmbedResMgr resources;
    // The root prefix is joined directly to the requested path, so "root/" plus "res/both.txt" is
    // tried before the working directory.
    resources.rootDir = "root/";
    ResHandle* handle = resources.open("res/both.txt");
    ASSERT_NE(handle, nullptr);
    // The copy under the root wins when both copies exist.
    EXPECT_EQ(readAll(resources, handle, 64), "from root");
    resources.close(handle);
}

TEST(EmbedResMgr, MissingEverywhereGivesNoHandle)
{
    EmbedResMgr resources;
    // A path that is neither packed nor on disk gives a null handle.
    EXPECT_EQ(resources.open("script/not_there.lua"), nullptr);
}

TEST(EmbedResMgr, WholeEmbeddedFileWithoutHandleOrDisk)
{
    EmbedResMgr resources;
    EXPECT_TRUE(resources.has_embed_file(entryScript));
    // The lookup is case-sensitive, and a file on disk does not count as embedded.
    EXPECT_FALSE(resources.has_embed_file("Script/init.lua"));
    std::ofstream("on_disk_only.lua") << "x";
    EXPECT_FALSE(resources.has_embed_file("on_disk_only.lua"));

    std::uint64_t size = 0;
    std::uint64_t stamp = 0;
    CaptureStdout();
    const char* data = resources.get_embed_file_data(entryScript, &size, &stamp);
    EXPECT_NE(GetCapturedStdout().find("[EmbedRes] get_embed_file_data : script/init.lua (c2NyaXB0L2luaXQubHVh)"),
              std::string::npos);
    ASSERT_NE(data, nullptr);
    // std::string(data) reads up to the first NUL, so equality with the source shows the data is
    // NUL-terminated and has no NUL inside.
    EXPECT_EQ(std::string(data), sourceFile(entryScript));
    EXPECT_EQ(size, sourceFile(entryScript).size());
    // A packed file comes with a nonzero stamp.
    EXPECT_GT(stamp, 0u);

    size = 5;
    // A failed lookup returns null, leaves size at the value it had before the call, and accepts a
    // null stamp pointer.
    EXPECT_EQ(resources.get_embed_file_data("on_disk_only.lua", &size, nullptr), nullptr);
    EXPECT_EQ(size, 5u);
}

TEST(ResourceManager, DefaultHooksSucceed)
{
    // The singleton's hooks work without any setup or loaded resources.
    EXPECT_TRUE(ResourceManager::instance()->init());
    ResourceManager::instance()->update(0.5f);
    ResourceManager::instance()->shutdown();
}

} // namespace
