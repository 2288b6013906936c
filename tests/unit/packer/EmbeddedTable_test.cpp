// The table the packer made from fixture/ (compiled into this test), and its two lookups.
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "EmbeddedFileTable.h"
#include "PackList.h"
#include "TempDir.h"
#include "core/Base64.h"

namespace {

// Table names are "/" followed by the base64 of the path relative to the fixture root.
std::string keyOf(const std::string& path)
{
    return "/" + base64_encode(path);
}

// Reads the source file from FIXTURE_DIR so its bytes can be compared with the packed copy.
std::string fixtureBytes(const std::string& path)
{
    return testsupport::readFile(std::filesystem::path(FIXTURE_DIR) / path);
}

// Within each directory files come before subdirectories and names sort without regard to letter
// case, with "B.txt" ahead of "b.txt"; every script/ entry precedes res/.
const std::vector<std::string> expectedOrder = {
    "script/Env.lua",    "script/glfw.lua", "script/GlobalEventMgr.lua", "script/init.lua",
    "script/client/x.lua", "script/Com/y.lua", "script/zdir/a.lua",    "res/B.txt",
    "res/b.txt",         "res/empty.txt",   "res/image.bin",             "res/ui/main.rml",
};

// An entry's size counts one terminating NUL beyond the file's bytes, and every entry carries the
// first entry's timestamp, which must exceed a fixed lower bound in seconds and must not lie after
// the current time.
TEST(EmbeddedTable, HoldsEveryFileInWalkOrderWithItsBytesAndOneTimeStamp)
{
    std::vector<std::string> order;
    const std::uint64_t stamp = embedded_file_table[0].timestamp;
    const auto now = static_cast<std::uint64_t>(std::time(nullptr));
    for (const EmbeddedFileEntry* entry = embedded_file_table; entry->name != nullptr; ++entry) {
        const std::string name = entry->name;
        ASSERT_EQ(name.front(), '/');
        const std::string path = base64_decode(name.substr(1));
        SCOPED_TRACE(path);
        order.push_back(path);
        const std::string bytes = fixtureBytes(path);
        EXPECT_EQ(entry->size, bytes.size() + 1);
        EXPECT_EQ(std::string(entry->data, bytes.size()), bytes);
        EXPECT_EQ(entry->data[bytes.size()], '\0');
        EXPECT_EQ(entry->timestamp, stamp);
    }
    EXPECT_EQ(order, expectedOrder);
    EXPECT_GT(stamp, 1'600'000'000u);
    EXPECT_LE(stamp, now);
}

// The terminator sits directly after the 12 entries; the walk in the test above stops at its null
// name.
TEST(EmbeddedTable, EndsWithAnAllZeroEntry)
{
    const EmbeddedFileEntry& last = embedded_file_table[expectedOrder.size()];
    EXPECT_EQ(last.name, nullptr);
    EXPECT_EQ(last.data, nullptr);
    EXPECT_EQ(last.size, 0u);
    EXPECT_EQ(last.timestamp, 0u);
}

TEST(EmbeddedTable, NamesAreSlashAndBase64OfThePath)
{
    EXPECT_TRUE(embed_table_contains("/c2NyaXB0L0Vudi5sdWE="));
    EXPECT_EQ(keyOf("script/Env.lua"), "/c2NyaXB0L0Vudi5sdWE=");
}

// Unlike entry->size, the size reported here leaves out the terminator, yet the data is still
// NUL-terminated; an empty file still gives non-null data, and with null out-pointers the call
// returns the same pointer again.
TEST(EmbeddedTable, GetReturnsTerminatedDataWithLengthAndTimeStamp)
{
    for (const char* path : {"script/init.lua", "res/image.bin", "res/empty.txt"}) {
        SCOPED_TRACE(path);
        std::uint64_t size = 99;
        std::uint64_t stamp = 0;
        const char* data = embed_table_get(keyOf(path).c_str(), &size, &stamp);
        ASSERT_NE(data, nullptr);
        const std::string bytes = fixtureBytes(path);
        EXPECT_EQ(size, bytes.size());
        EXPECT_EQ(std::string(data, size), bytes);
        EXPECT_EQ(data[size], '\0');
        EXPECT_EQ(stamp, embedded_file_table[0].timestamp);
        EXPECT_EQ(embed_table_get(keyOf(path).c_str(), nullptr, nullptr), data);
    }
    // Text keeps its CR LF line ends.
    EXPECT_STREQ(embed_table_get(keyOf("script/init.lua").c_str(), nullptr, nullptr), "print(\"hi\")\r\nreturn 1\r\n");
}

// Matching is exact and case sensitive on the whole encoded name, and a miss leaves both
// out-values untouched, so 7 and 8 survive.
TEST(EmbeddedTable, OnlyTheExactNameIsFound)
{
    const std::string key = keyOf("script/init.lua");
    std::string otherCase = key;
    otherCase[1] = 'C';
    const std::string misses[] = {
        otherCase,                    // letter case of the encoded name
        key.substr(1),                // no leading "/"
        keyOf("script/INIT.lua"),     // letter case of the path
        keyOf("script/missing.lua"),  // not packed
        key + "=",                    // longer
        key.substr(0, key.size() - 1) // shorter
    };
    for (const std::string& name : misses) {
        SCOPED_TRACE(name);
        std::uint64_t size = 7;
        std::uint64_t stamp = 8;
        EXPECT_FALSE(embed_table_contains(name.c_str()));
        EXPECT_EQ(embed_table_get(name.c_str(), &size, &stamp), nullptr);
        EXPECT_EQ(size, 7u);
        EXPECT_EQ(stamp, 8u);
    }
}

// A root that has none of the packed trees gives an empty list; a single file under res/ is
// returned as its path relative to the root.
TEST(PackList, MissingTreesAreEmpty)
{
    testsupport::TempDir root;
    EXPECT_TRUE(listPackedFiles(root.path()).empty());
    root.write("res/only.txt", "x");
    EXPECT_EQ(listPackedFiles(root.path()), std::vector<std::string>{"res/only.txt"});
}

} // namespace
