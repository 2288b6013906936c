// The UI library's files through the engine's resources: the embedded table, the disk under
// the root, and the path as given.
#include <cstdio>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "TempDir.h"
#include "core/EmbedResMgr.h"
#include "gui/FileInterface_Shell.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Sizes the buffer from Length, then shrinks it to the count Read actually returns, so a short
// read leaves no trailing zero bytes; it reads from the handle's current position, so call it on a
// freshly opened handle.
std::string readAll(FileInterface_Shell& files, Rml::FileHandle file)
{
    std::string content(files.Length(file), '\0');
    content.resize(files.Read(content.data(), content.size(), file));
    return content;
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

// Constructing with a root is enough to print the root line and store it in the EmbedResMgr
// singleton, which later tests in this binary then share.
TEST(FileInterface_Shell, SetsTheResourceRootAndLogsIt)
{
    CaptureStdout();
    FileInterface_Shell files("./");
    EXPECT_TRUE(contains(GetCapturedStdout(), "[ZUI] Set Root: ./"));
    EXPECT_EQ(EmbedResMgr::instance()->rootDir, "./");
}

// The expected content is the same path read from the source tree at SOURCE_DIR, and the log lines
// name the file by the handle's numeric value.
TEST(FileInterface_Shell, ReadsEmbeddedFilesAndLogsEachStep)
{
    FileInterface_Shell files("./");
    const std::string path = "res/ui/main_ui/main_ui.rml";
    CaptureStdout();
    Rml::FileHandle file = files.Open(path);
    ASSERT_NE(file, 0u);
    const std::string content = readAll(files, file);
    files.Close(file);
    const std::string log = GetCapturedStdout();

    EXPECT_EQ(content, testsupport::readFile(std::filesystem::path(SOURCE_DIR) / path));
    const std::string number = std::to_string(file);
    EXPECT_TRUE(contains(log, "[ZUI] Open file: " + path));
    EXPECT_TRUE(contains(log, "[ZUI] Read file: " + number + ", size: " + std::to_string(content.size())));
    EXPECT_TRUE(contains(log, "[ZUI] Close file: " + number));
}

// relative.rml is written into the current directory, which is the root "./", so it is found on
// disk under the root; the absolute path lies in another temporary directory and can only be
// opened as given.
TEST(FileInterface_Shell, FallsBackToTheDiskUnderTheRootThenToThePathAsGiven)
{
    FileInterface_Shell files("./");
    testsupport::TempDir elsewhere;
    elsewhere.write("absolute.rcss", "absolute");
    std::FILE* relative = std::fopen("relative.rml", "wb");
    ASSERT_NE(relative, nullptr);
    std::fputs("0123456789", relative);
    std::fclose(relative);

    for (const std::string& path : {std::string("relative.rml"), (elsewhere / "absolute.rcss").string()}) {
        Rml::FileHandle file = files.Open(path);
        ASSERT_NE(file, 0u) << path;
        EXPECT_FALSE(readAll(files, file).empty()) << path;
        files.Close(file);
    }

    Rml::FileHandle file = files.Open("relative.rml");
    // Seeking -4 from the end of the 10-byte file lands at 6; asking for 8 bytes then returns only
    // the 4 that remain, and tail's zero fill ends the string.
    EXPECT_TRUE(files.Seek(file, -4, SEEK_END));
    EXPECT_EQ(files.Tell(file), 6u);
    char tail[8] = {};
    EXPECT_EQ(files.Read(tail, sizeof tail, file), 4u);
    EXPECT_STREQ(tail, "6789");
    files.Close(file);
}

// A handle of 0 is the failure value; the missing path is echoed in the error line.
TEST(FileInterface_Shell, AMissingFileGivesNoHandleAndAnErrorLine)
{
    FileInterface_Shell files("./");
    CaptureStdout();
    EXPECT_EQ(files.Open("res/ui/no_such.rml"), 0u);
    EXPECT_TRUE(contains(GetCapturedStdout(), "[ZUI] Cannot open file: res/ui/no_such.rml"));
}

} // namespace
