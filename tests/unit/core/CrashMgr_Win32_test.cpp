// Crash dumps: a crashing process logs the critical line, writes "<stem>.dmp" in its working
// directory and ends by its signal.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "ChildProcess.h"
#include "TempDir.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Expected both on the console and in the log file; the name it gives is the probe executable's
// stem plus ".dmp".
const std::string crashLine = "[CrashMgr] App crashed. Start create dump file: core_probe.dmp";

struct Crash {
    // The raw wait status; -1 when the child did not end within the wait limit.
    int status = -1;
    std::string output;
};

Crash crashIn(const testsupport::TempDir& dir, const char* kind, const fs::path& probePath = CORE_PROBE)
{
    testsupport::ChildOptions options;
    options.captureOutput = true;
    // Running in the temporary directory makes the dump and the logs directory appear there.
    options.workingDir = dir.path().string();
    testsupport::ChildProcess probe({probePath.string(), "crash", kind}, options);
    Crash crash;
    // value_or(-1) turns a timeout into a status that WIFSIGNALED does not accept.
    crash.status = probe.wait(30s).value_or(-1);
    crash.output = probe.output();
    return crash;
}

std::string logFileOf(const testsupport::TempDir& dir)
{
    // Returns the content of the first entry in logs/, or empty when logs/ holds nothing.
    for (const auto& entry : fs::directory_iterator(dir / "logs"))
        return testsupport::readFile(entry.path());
    return {};
}

TEST(CrashMgr, FatalSignalWritesTheReportAndEndsTheProcess)
{
    struct Case {
        const char* kind;
        int signal;
        const char* name;
    };
    // Each crash kind the probe accepts is paired with the signal it must end by; "trap" is
    // expected to end by SIGILL.
    const Case cases[] = {
        {"segv", SIGSEGV, "SIGSEGV"}, {"abort", SIGABRT, "SIGABRT"}, {"fpe", SIGFPE, "SIGFPE"},
        {"trap", SIGILL, "SIGILL"},   {"bus", SIGBUS, "SIGBUS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        testsupport::TempDir dir;
        const Crash crash = crashIn(dir, c.kind);
        // ASSERT, so WTERMSIG is never read from a status that did not come from a signal.
        ASSERT_TRUE(WIFSIGNALED(crash.status)) << crash.status << crash.output;
        EXPECT_EQ(WTERMSIG(crash.status), c.signal);

        // The prefix matches a thread tag, a 23-character timestamp of digits, dashes, colons,
        // spaces and dots, the logger name and the level. regex_replace puts a backslash before
        // each '[', ']' and '.' of crashLine, since $& is the matched character, so the message
        // matches literally. The line must end in "\r\n".
        const std::regex line(R"(\[T:\d+ *\] \[[-0-9: .]{23}\] \[engine\] \[critical\] )" + std::regex_replace(
            crashLine, std::regex(R"([\[\].])"), R"(\$&)") + "\r\n");
        EXPECT_TRUE(std::regex_search(crash.output, line)) << crash.output;
        // The line also reaches the log file, after what was logged before.
        const std::string log = logFileOf(dir);
        EXPECT_LT(log.find("[info] ready\r\n"), log.find(crashLine)) << log;

        const std::string report = dir.read("core_probe.dmp");
        // rfind at position 0 checks only that the report starts with this header.
        EXPECT_EQ(report.rfind("crash report\n", 0), 0u) << report;
        for (const std::string& part : {std::string("signal: ") + c.name, std::string("registers:\n"),
                                       std::string("backtrace:\n"), std::string("memory map:\n")})
            EXPECT_NE(report.find(part), std::string::npos) << part;
        EXPECT_NE(report.find("core_probe"), std::string::npos);
        struct stat info {};
        ASSERT_EQ(stat((dir / "core_probe.dmp").c_str(), &info), 0);
        // Only the owner may read and write the report.
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
}

// The report is named after the executable however long its path is.
TEST(CrashMgr, ProgramAtALongPathStillNamesItsReport)
{
    testsupport::TempDir dir;
    // The probe is run from a long path; the report must still be named from the executable's
    // stem, and no nameless ".dmp" may appear.
    const Crash crash = crashIn(dir, "segv", testsupport::installAtLongPath(dir, CORE_PROBE));
    EXPECT_TRUE(WIFSIGNALED(crash.status));
    EXPECT_NE(crash.output.find(crashLine), std::string::npos) << crash.output;
    EXPECT_EQ(dir.read("core_probe.dmp").rfind("crash report\n", 0), 0u);
    EXPECT_FALSE(fs::exists(dir / ".dmp"));
}

TEST(CrashMgr, LaterCrashOverwritesTheEarlierDump)
{
    testsupport::TempDir dir;
    // An older, larger file under the dump name.
    dir.write("core_probe.dmp", std::string(100000, 'o'));
    crashIn(dir, "segv");
    const std::string report = dir.read("core_probe.dmp");
    EXPECT_EQ(report.rfind("crash report\n", 0), 0u);
    // No 'o' run left means the old file was truncated, not just partly overwritten.
    EXPECT_EQ(report.find("ooooo"), std::string::npos);
}

TEST(CrashMgr, DumpNameThatIsALinkIsNotFollowed)
{
    testsupport::TempDir dir;
    dir.write("victim.txt", "keep me");
    // The dump name is a symbolic link to another file.
    fs::create_symlink(dir / "victim.txt", dir / "core_probe.dmp");
    const Crash crash = crashIn(dir, "segv");
    EXPECT_TRUE(WIFSIGNALED(crash.status));
    EXPECT_NE(crash.output.find(crashLine), std::string::npos);
    // The link's target keeps its content and the link itself is left in place, while the crash is
    // still logged.
    EXPECT_EQ(dir.read("victim.txt"), "keep me");
    EXPECT_TRUE(fs::is_symlink(dir / "core_probe.dmp"));
}

TEST(CrashMgr, DumpThatCannotBeCreatedLeavesOnlyTheLogLine)
{
    testsupport::TempDir dir;
    // A directory under the dump name, so the dump cannot be created.
    fs::create_directory(dir / "core_probe.dmp");
    const Crash crash = crashIn(dir, "abort");
    // Failing to write the dump does not change how the process ends.
    EXPECT_TRUE(WIFSIGNALED(crash.status) && WTERMSIG(crash.status) == SIGABRT);
    EXPECT_NE(crash.output.find(crashLine), std::string::npos);
    EXPECT_TRUE(fs::is_empty(dir / "core_probe.dmp"));
}

} // namespace
