// Loggers: the shared log file's name and place, the line layout, levels, rotation, and a
// logger whose set-up failed.
#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "ChildProcess.h"
#include "TempDir.h"
#include "core/BaseLogger.h"
#include "core/ScriptLogger.h"

namespace {

namespace fs = std::filesystem;

// Returns only the file names, not full paths, of what is in logs under the current working
// directory. They are sorted so the rotation test can compare them with an ordered list. The
// result is empty when logs does not exist.
std::vector<fs::path> logFiles()
{
    std::vector<fs::path> files;
    if (fs::exists("logs"))
        for (const auto& entry : fs::directory_iterator("logs"))
            files.push_back(entry.path().filename());
    std::sort(files.begin(), files.end());
    return files;
}

// Formats a moment in local time as year, month, day, an underscore, then hours, minutes and
// seconds: the part of a log file name between "mpd_" and ".log". Those are 15 characters, so the
// 32-byte buffer has room for them and the terminator.
std::string timeText(std::time_t when)
{
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d_%H%M%S", &local);
    return text;
}

unsigned modeOf(const fs::path& path)
{
    // lstat reads the mode of a link itself, not of its target. The mask keeps the permission and
    // special bits. A path that cannot be read gives 0, so a missing file fails the 0700 or 0600
    // check instead of passing it.
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

struct ProbeLog {
    std::string output;
    fs::path file;
};

// A process of its own makes the shared sinks in dir, as the program does at its first line.
ProbeLog logIn(const testsupport::TempDir& dir)
{
    testsupport::ChildOptions options;
    options.workingDir = dir.path().string();
    ProbeLog log;
    // The probe runs with dir as its working directory, so its logs folder and file are made under
    // dir and not beside the test.
    EXPECT_EQ(testsupport::runCommand({CORE_PROBE, "log"}, &log.output, options), 0) << log.output;
    const std::size_t at = log.output.find("file=");
    if (at != std::string::npos)
        log.file = log.output.substr(at + 5, log.output.find('\n', at) - at - 5);
    return log;
}

// Names the probe may give its file: one for each second of the next half minute.
std::vector<std::string> comingLogNames()
{
    std::vector<std::string> names;
    const std::time_t now = std::time(nullptr);
    // 31 names, from one second before now to 29 after, so a probe that starts a little early or
    // late still finds each possible name taken.
    for (int second = -1; second < 30; ++second)
        names.push_back("mpd_" + timeText(now + second) + ".log");
    return names;
}

// The log may hold the user's location and requests: only the user may read it.
TEST(Logging, DirectoryIsPrivateAndFilesAreTheUsersAlone)
{
    for (const bool looserBefore : {false, true}) {
        SCOPED_TRACE(looserBefore);
        testsupport::TempDir dir;
        if (looserBefore) {
            fs::create_directory(dir / "logs");
            // chmod sets 0755 outright, whatever the umask did to create_directory. The logger
            // must then tighten the folder it finds to 0700.
            chmod((dir / "logs").c_str(), 0755);
        }
        const ProbeLog log = logIn(dir);
        ASSERT_FALSE(log.file.empty()) << log.output;
        EXPECT_EQ(modeOf(dir / "logs"), 0700u);
        EXPECT_EQ(modeOf(log.file), 0600u);
        EXPECT_NE(testsupport::readFile(log.file).find("probe line"), std::string::npos);
    }
}

// The names are predictable: a link planted under one is never followed, and the logger then
// reports on the console alone.
TEST(Logging, LinkUnderTheFileOrDirectoryNameIsRefusedAndTheConsoleStillReports)
{
    for (const bool linkedDirectory : {false, true}) {
        SCOPED_TRACE(linkedDirectory);
        testsupport::TempDir dir;
        dir.write("elsewhere/victim", "untouched");
        if (linkedDirectory) {
            // Here logs itself is a link to elsewhere; in the other case each file name the probe
            // may pick is a link to victim.
            fs::create_directory_symlink(dir / "elsewhere", dir / "logs");
        } else {
            fs::create_directory(dir / "logs");
            for (const std::string& name : comingLogNames())
                fs::create_symlink(dir / "elsewhere/victim", dir / "logs" / name);
        }
        const ProbeLog log = logIn(dir);
        EXPECT_NE(log.output.find("[probe] Init failed: "), std::string::npos) << log.output;
        EXPECT_NE(log.output.find("[probe] [info] probe line"), std::string::npos) << log.output;
        EXPECT_EQ(testsupport::readFile(dir / "elsewhere/victim"), "untouched");
        // elsewhere still holds only victim, so nothing was made through the linked folder either.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir / "elsewhere"), {}), 1);
    }
}

TEST(Logging, FileIsNamedAfterTheStartTimeUnderLogsInTheWorkingDirectory)
{
    const std::time_t before = std::time(nullptr);
    const LogSinks sinks = make_log_sinks();
    const std::time_t after = std::time(nullptr);
    const fs::path file = fs::path(sinks.filePath).filename();
    // The call may cross a second boundary, so the name may carry the time read before it or the
    // time read after it.
    EXPECT_TRUE(file == "mpd_" + timeText(before) + ".log" || file == "mpd_" + timeText(after) + ".log") << file;
    // equivalent is used because filePath may be relative or absolute.
    EXPECT_TRUE(fs::equivalent(fs::path(sinks.filePath).parent_path(), "logs"));
    EXPECT_TRUE(fs::exists(sinks.filePath));
    // Later calls share the same sinks.
    EXPECT_EQ(make_log_sinks().file, sinks.file);
    EXPECT_EQ(make_log_sinks().console, sinks.console);
}

TEST(Logging, FileLinesHaveThreadTimeNameLevelAndCrLf)
{
    BaseLogger logger("layout", "debug");
    logger.init(true);
    ASSERT_FALSE(logger.file_path().empty());
    logger.debug("[Test] [layout] value {} and {}", 42, "text");
    // trace is below the logger's debug level, so this line must not reach the file.
    logger.trace("[Test] below the level");
    const std::string content = testsupport::readFile(logger.file_path());
    const std::regex line(R"(\[T:(\d+) *\] \[\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}\] \[layout\] \[debug\] )"
                          R"(\[Test\] \[layout\] value 42 and text\r\n)");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(content, match, line)) << content;
    // The thread id is left-aligned in six columns.
    EXPECT_GE(match[0].str().find(']'), std::string("[T:").size() + 6);
    EXPECT_EQ(content.find("below the level"), std::string::npos);
}

TEST(Logging, WithoutTheFileOnlyTheConsoleGetsTheLine)
{
    BaseLogger logger("console", "debug");
    logger.init(false);
    EXPECT_TRUE(logger.file_path().empty());
    testing::internal::CaptureStdout();
    logger.info("[Test] console only");
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find("[console] [info] [Test] console only\r\n"), std::string::npos) << console;
    // The shared file made in an earlier test of this process must not have received the
    // console-only line.
    EXPECT_EQ(testsupport::readFile(make_log_sinks().filePath).find("console only"), std::string::npos);
}

TEST(Logging, LevelNamesSetLevelAndOthersChangeNothing)
{
    BaseLogger logger("levels", "warn");
    logger.init(false);
    ASSERT_NE(logger.get_logger(), nullptr);
    EXPECT_EQ(logger.get_logger()->level(), spdlog::level::warn);
    // The level given to the constructor sets both the level and the flush level.
    EXPECT_EQ(logger.get_logger()->flush_level(), spdlog::level::warn);
    // "Warning" is not one of the names in the form the logger takes, so the level must stay at
    // warn.
    logger.set_level("Warning");
    EXPECT_EQ(logger.get_logger()->level(), spdlog::level::warn);
    logger.set_level("critical");
    EXPECT_EQ(logger.get_logger()->level(), spdlog::level::critical);
}

TEST(Logging, ScriptLoggerIsNamedScriptAndLogsAtDebug)
{
    testing::internal::CaptureStdout();
    ScriptLogger::instance()->debug("[Lua] hello");
    const std::string console = testing::internal::GetCapturedStdout();
    EXPECT_NE(console.find("[script] [debug] [Lua] hello\r\n"), std::string::npos) << console;
}

TEST(Logging, LoggerWithoutBackEndDropsMessages)
{
    // init is never called, so there is no back end. Each call must be a no-op: nothing is printed
    // and get_logger stays null.
    BaseLogger logger("failed", "debug");
    testing::internal::CaptureStdout();
    logger.info("[Test] dropped {}", 1);
    logger.critical("[Test] dropped");
    logger.set_level("info");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(logger.get_logger(), nullptr);
}

// Last: it fills the shared file until it rotates.
TEST(Logging, RotationKeepsThreeOlderFilesBesideTheCurrentOne)
{
    BaseLogger logger("rotation", "debug");
    logger.init(true);
    const fs::path current = fs::path(logger.file_path()).filename();
    const std::string stem = current.stem().string();
    const std::string filler(200, 'x');
    // 1500 lines of more than 200 bytes are well over 300000 bytes, more than four files of 51200
    // bytes can hold. So the file has rotated and the oldest parts have been dropped.
    for (int i = 0; i < 1500; ++i)
        logger.debug("[Test] {} {}", i, filler);
    // The current file sorts last: after the shared stem, '1' comes before 'l', so "stem.1.log"
    // sorts before "stem.log".
    const std::vector<fs::path> expected = {stem + ".1.log", stem + ".2.log", stem + ".3.log", current};
    EXPECT_EQ(logFiles(), expected);
    for (const fs::path& file : logFiles()) {
        // No file may pass the 51200-byte size cap, and rotated files must keep the owner-only
        // 0600 mode.
        EXPECT_LE(fs::file_size("logs" / file), 51200u) << file;
        EXPECT_EQ(modeOf("logs" / file), 0600u) << file;
    }
}

} // namespace
