// The Run key as XDG autostart entries, checked with the desktop's own validator.
#include <cstdlib>
#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <windows.h>

#include "ChildProcess.h"
#include "TempDir.h"

namespace {

// The only key path that opens, and only under HKEY_CURRENT_USER.
constexpr const char* kRunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";

// Points XDG_CONFIG_HOME at a fresh folder, so entries land in config/autostart, and holds the Run
// key open with write access for each test.
class RunKey : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
        ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kRunKey, 0, KEY_WRITE, &key), ERROR_SUCCESS);
    }
    void TearDown() override { EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS); }

    // Writes a REG_SZ value whose size includes the terminating NUL: "/a/b" is passed as 5 bytes.
    LSTATUS set(const std::string& name, const std::string& program)
    {
        return RegSetValueExA(key, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(program.c_str()),
                              static_cast<DWORD>(program.size() + 1));
    }

    // Each value becomes one file, named after the value with ".desktop" added.
    std::filesystem::path entry(const std::string& name) { return config / "autostart" / (name + ".desktop"); }

    testsupport::TempDir config;
    HKEY key = nullptr;
};

// The program keeps its files where it runs, which need not be beside the executable.
TEST_F(RunKey, SetWritesAValidEntryThatStartsTheProgramInTheWritersWorkingDirectory)
{
    const std::filesystem::path previous = std::filesystem::current_path();
    const std::filesystem::path workingDir = config / "work dir";
    std::filesystem::create_directories(workingDir);
    // The working directory is changed only around the write and restored before any ASSERT can
    // return, so a failure never leaves the process in workingDir.
    std::filesystem::current_path(workingDir);
    const LSTATUS status = set("Morrowpad", "/opt/morrow pad/bin/morrowpad");
    std::filesystem::current_path(previous);
    ASSERT_EQ(status, ERROR_SUCCESS);

    std::string output;
    // The validator must exit with 0 and print nothing, not even warnings.
    EXPECT_EQ(testsupport::runCommand({"desktop-file-validate", entry("Morrowpad").string()}, &output), 0) << output;
    EXPECT_EQ(output, "");
    const std::string content = testsupport::readFile(entry("Morrowpad"));
    EXPECT_THAT(content, ::testing::StartsWith("[Desktop Entry]\n"));
    EXPECT_THAT(content, ::testing::HasSubstr("\nType=Application\n"));
    EXPECT_THAT(content, ::testing::HasSubstr("\nName=Morrowpad\n"));
    // The whole path is quoted, so its space does not split it into two arguments.
    EXPECT_THAT(content, ::testing::HasSubstr("\nExec=\"/opt/morrow pad/bin/morrowpad\"\n"));
    // Path is the directory that was current when the value was written, not the folder of the
    // executable.
    EXPECT_THAT(content, ::testing::HasSubstr("\nPath=" + workingDir.string() + "\n"));
}

// Characters that mean something to the Exec line still reach the program as one path.
TEST_F(RunKey, ExecQuotesEveryReservedCharacter)
{
    struct Case {
        std::string program;
        std::string exec;
    };
    const Case cases[] = {
        {"/a/b", R"("/a/b")"},
        {"/a/$HOME`x`/b", R"("/a/\\$HOME\\`x\\`/b")"},
        {"/a/\"q\"/b", R"("/a/\\"q\\"/b")"},
        {"/a/back\\slash", R"("/a/back\\\\slash")"},
        {"/a/100%/b", R"("/a/100%%/b")"},
        {"/a/semi;colon/b", R"("/a/semi;colon/b")"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        // Every case writes the same name, so each write replaces the previous entry before it is
        // read.
        ASSERT_EQ(set("Quoted", c.program), ERROR_SUCCESS);
        EXPECT_THAT(testsupport::readFile(entry("Quoted")), ::testing::HasSubstr("\nExec=" + c.exec + "\n"));
        std::string output;
        EXPECT_EQ(testsupport::runCommand({"desktop-file-validate", entry("Quoted").string()}, &output), 0) << output;
    }
}

TEST_F(RunKey, SetTwiceKeepsOneEntryAndDeleteRemovesIt)
{
    ASSERT_EQ(set("Morrowpad", "/usr/bin/morrowpad"), ERROR_SUCCESS);
    ASSERT_EQ(set("Morrowpad", "/usr/bin/morrowpad"), ERROR_SUCCESS);
    // Writing the same name twice still leaves exactly one file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(config / "autostart"), {}), 1);

    EXPECT_EQ(RegDeleteValueA(key, "Morrowpad"), ERROR_SUCCESS);
    EXPECT_FALSE(std::filesystem::exists(entry("Morrowpad")));
    // A second delete finds nothing and reports ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(RegDeleteValueA(key, "Morrowpad"), ERROR_FILE_NOT_FOUND);
}

TEST_F(RunKey, FailedWriteIsReportedAndLeavesNothing)
{
    std::filesystem::create_directories(config / "autostart");
    chmod((config / "autostart").c_str(), 0500);
    // A user who can write to a folder of mode 0500 cannot show the failure.
    if (access((config / "autostart").c_str(), W_OK) == 0)
        GTEST_SKIP() << "running with a user that writes anywhere";
    EXPECT_NE(set("Morrowpad", "/usr/bin/morrowpad"), ERROR_SUCCESS);
    // Write access is given back before the check, so the folder is left as open as the test found
    // it.
    chmod((config / "autostart").c_str(), 0700);
    EXPECT_TRUE(std::filesystem::is_empty(config / "autostart"));
}

TEST_F(RunKey, AutostartDirectoryThatIsAFileFailsTheWrite)
{
    // autostart exists as a regular file, so no entry can be created under it.
    config.write("autostart", "not a directory");
    EXPECT_NE(set("Morrowpad", "/usr/bin/morrowpad"), ERROR_SUCCESS);
}

TEST_F(RunKey, RefusesNamesAndDataThatAreNoEntry)
{
    // Names that would leave autostart, empty names, relative program paths and the value type 3
    // are all refused before anything is written.
    EXPECT_EQ(set("../escape", "/usr/bin/morrowpad"), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(set("", "/usr/bin/morrowpad"), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(set("Relative", "bin/morrowpad"), ERROR_INVALID_PARAMETER);
    const BYTE data[] = "/usr/bin/morrowpad";
    EXPECT_EQ(RegSetValueExA(key, "Binary", 0, 3, data, sizeof data), ERROR_INVALID_PARAMETER);
    EXPECT_FALSE(std::filesystem::exists(config / "autostart"));
    EXPECT_FALSE(std::filesystem::exists(config.path().parent_path() / "escape.desktop"));
}

TEST(Registry, OnlyTheRunKeyOfTheCurrentUserExists)
{
    // Starts non-null to show that a failed open writes nullptr into the handle.
    HKEY key = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, kRunKey, 0, KEY_WRITE, &key), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft", 0, KEY_WRITE, &key), ERROR_FILE_NOT_FOUND);
    // Names are matched without regard to case.
    EXPECT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "software\\microsoft\\windows\\currentversion\\run", 0, KEY_WRITE, &key),
              ERROR_SUCCESS) << "key names ignore case";
    EXPECT_EQ(RegSetValueExA(HKEY_LOCAL_MACHINE, "x", 0, REG_SZ, nullptr, 0), ERROR_INVALID_HANDLE);
}

TEST(Registry, DefaultsToConfigUnderHome)
{
    testsupport::TempDir home;
    setenv("HOME", home.path().c_str(), 1);
    // A relative XDG_CONFIG_HOME is passed over, and entries go to HOME/.config.
    setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kRunKey, 0, KEY_WRITE, &key), ERROR_SUCCESS);
    const BYTE data[] = "/usr/bin/morrowpad";
    ASSERT_EQ(RegSetValueExA(key, "Morrowpad", 0, REG_SZ, data, sizeof data), ERROR_SUCCESS);
    EXPECT_TRUE(std::filesystem::exists(home / ".config/autostart/Morrowpad.desktop"));
}

} // namespace
