// The program's life as its log shows it: start-up, the stages, shutdown on SIGTERM/SIGINT,
// and the start-up faults that must not stop it.
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>

#include "ChildProcess.h"
#include "TempDir.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const fs::path program = MORROWPAD_PROGRAM;
const std::string started = "[App] [main] Start application.";

// The shutdown's lines, the last one with the exit status.
std::vector<std::string> shutdownLines(int status = 0)
{
    return {
        "[info] [App] [main] Start shutdown...\r\n",
        "[info] [App] [main] Start post-shutdown...\r\n",
        "[info] [App] [main] All resources shutdown successfully!\r\n",
        "[info] [App] [main] Quit with code: " + std::to_string(status) + "\r\n",
    };
}

// The program in dir, with a lock folder of its own: the single-instance guard must not meet a
// program that another test (or a user) runs at the same time.
testsupport::ChildOptions programOptions(const testsupport::TempDir& dir, std::map<std::string, std::string> env = {})
{
    const fs::path runtime = dir / "runtime";
    fs::create_directories(runtime);
    fs::permissions(runtime, fs::perms::owner_all, fs::perm_options::replace);
    env.emplace("XDG_RUNTIME_DIR", runtime.string());
    testsupport::ChildOptions options;
    options.captureOutput = true;
    options.workingDir = dir.path().string();
    options.env = std::move(env);
    options.userLockFolder = runtime.string();
    return options;
}

std::vector<std::string> programCommand()
{
    return {"/bin/sh", "-c", "exec \"$0\" </dev/null", program.string()};
}

struct ProgramRun {
    int status = -1;
    std::string output;
};

// Starts the program (stdin not a terminal), waits for its first line, sends the signal
// once it has reached its frame loop and collects everything it printed.
ProgramRun runUntilSignal(const testsupport::TempDir& dir, int signal, std::vector<std::string> argv0 = {},
                   std::map<std::string, std::string> env = {})
{
    std::vector<std::string> argv = {"/bin/sh", "-c", "exec \"$0\" </dev/null"};
    argv.push_back(argv0.empty() ? program.string() : argv0.front());
    testsupport::ChildProcess child(argv, programOptions(dir, std::move(env)));
    const bool reachedLoop = child.waitForOutput("Working dir: ", 30s);
    child.signal(signal);
    ProgramRun run;
    run.status = child.wait(30s).value_or(-1);
    run.output = child.output();
    EXPECT_TRUE(reachedLoop) << run.output;
    return run;
}

// Starts the program and waits until it ends by itself; one that does not end in time is
// stopped, and the test fails.
ProgramRun runToItsEnd(const testsupport::ChildOptions& options)
{
    testsupport::ChildProcess child(programCommand(), options);
    const auto status = child.wait(30s);
    if (!status) {
        child.stop();
        ADD_FAILURE() << "the program did not end by itself:\n" << child.output();
    }
    return {status.value_or(-1), child.output()};
}

bool exitedWithZero(const ProgramRun& run)
{
    return WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0;
}

void expectLinesInOrder(const std::string& output, const std::vector<std::string>& lines)
{
    std::size_t previous = 0;
    for (const std::string& line : lines) {
        const std::size_t at = output.find(line, previous);
        EXPECT_NE(at, std::string::npos) << "missing after offset " << previous << ": " << line << "\n" << output;
        if (at != std::string::npos)
            previous = at + line.size();
    }
}

// A closed terminal (SIGHUP) ends the program as a logout or Ctrl+C does: through the shutdown.
TEST(Lifecycle, StartsRunsAndShutsDownOnSigtermSigintOrSighup)
{
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        testsupport::TempDir dir;
        const ProgramRun run = runUntilSignal(dir, signal);
        EXPECT_TRUE(exitedWithZero(run)) << run.status;
        // The folder it keeps data/, logs/ and config/ in.
        std::vector<std::string> lines = {
            "[engine] [info] " + started + "\r\n",
            "[engine] [info] Working dir: " + fs::canonical(dir.path()).string() + "\r\n",
        };
        const std::vector<std::string> shutdown = shutdownLines();
        lines.insert(lines.end(), shutdown.begin(), shutdown.end());
        expectLinesInOrder(run.output, lines);
        EXPECT_EQ(run.output.find("[CheckStage]"), std::string::npos) << run.output;
        EXPECT_EQ(run.output.rfind("[T:", 0), 0u);
    }
}

TEST(Lifecycle, LogFileIsCreatedAndStaysEmptyWithTheDebugSwitchOff)
{
    testsupport::TempDir dir;
    runUntilSignal(dir, SIGTERM, {}, {{"DISPLAY", ""}});
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir / "logs"))
        files.push_back(entry.path());
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].filename().string().rfind("mpd_", 0), 0u);
    EXPECT_EQ(fs::file_size(files[0]), 0u);
}

TEST(Lifecycle, StartedByNameThroughPathNamesTheFolderItRunsIn)
{
    testsupport::TempDir dir;
    const fs::path directory = fs::canonical(program).parent_path();
    const ProgramRun run = runUntilSignal(dir, SIGTERM, {"morrowpad"}, {{"PATH", directory.string() + ":/usr/bin:/bin"}});
    EXPECT_TRUE(exitedWithZero(run));
    EXPECT_NE(run.output.find("Working dir: " + fs::canonical(dir.path()).string() + "\r\n"), std::string::npos)
        << run.output;
}

// Without a log file the program still reports, on the console.
TEST(Lifecycle, UnusableLogDirectoryIsReportedAndTheConsoleGoesOn)
{
    testsupport::TempDir dir;
    dir.write("logs", "a file where the log directory belongs");
    testsupport::ChildProcess child(programCommand(), programOptions(dir));
    ASSERT_TRUE(child.waitForOutput("[engine] Init failed: ", 30s)) << child.output();
    ASSERT_TRUE(child.waitForOutput("[ScriptingMgr] [init] successfully!", 30s)) << child.output();
    child.signal(SIGTERM);
    const int status = child.wait(30s).value_or(-1);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << child.output();
    expectLinesInOrder(child.output(), shutdownLines());
    EXPECT_EQ(testsupport::readFile(dir / "logs"), "a file where the log directory belongs");
}

// One instance per user, wherever the session's variables point: a start from a shell or a job
// without them meets the desktop's instance.
TEST(Lifecycle, SecondStartIsRefusedWhateverItsRuntimeDirectory)
{
    testsupport::TempDir dir;
    testsupport::ChildProcess first(programCommand(), programOptions(dir));
    ASSERT_TRUE(first.waitForOutput("[ScriptingMgr] [init] successfully!", 30s)) << first.output();

    testsupport::TempDir elsewhere;
    fs::permissions(elsewhere.path(), fs::perms::owner_all, fs::perm_options::replace);
    struct Case {
        const char* name;
        std::map<std::string, std::string> env;
        std::vector<std::string> unset;
    };
    const Case cases[] = {
        {"another runtime directory", {{"XDG_RUNTIME_DIR", elsewhere.path().string()}}, {}},
        {"no runtime directory", {{"TMPDIR", elsewhere.path().string()}}, {"XDG_RUNTIME_DIR"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::ChildOptions options = programOptions(dir, c.env);
        for (const std::string& name : c.unset)
            options.env.erase(name);
        options.unsetEnv = c.unset;
        const ProgramRun second = runToItsEnd(options);
        EXPECT_TRUE(exitedWithZero(second)) << second.output;
        expectLinesInOrder(second.output, {"[debug] [Guard] already exist one instance.\r\n",
                                           "[error] [CheckStage] Check stage Init failed. Status: false.\r\n"});
        EXPECT_TRUE(second.output.ends_with(
            "morrowpad: already running for this user: this start ends and leaves the running one alone.\n"))
            << second.output;
    }
    EXPECT_TRUE(first.running());
    EXPECT_TRUE(fs::is_empty(elsewhere.path()));
    first.signal(SIGTERM);
    EXPECT_TRUE(WIFEXITED(first.wait(30s).value_or(-1)));
}

// A window of no size cannot be made: such a size takes the default and the program runs.
TEST(Lifecycle, WindowSizeThatIsNotPositiveTakesTheDefault)
{
    for (const char* size : {"height = -5", "width = -5", "width = 0\nheight = 0"}) {
        SCOPED_TRACE(size);
        testsupport::TempDir dir;
        dir.write("config/config.toml", std::string("[app]\n") + size + "\n");
        testsupport::ChildProcess child(programCommand(), programOptions(dir));
        ASSERT_TRUE(child.waitForOutput("[ScriptingMgr] [init] successfully!", 30s)) << child.output();
        child.signal(SIGTERM);
        const int status = child.wait(30s).value_or(-1);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << child.output();
        EXPECT_EQ(child.output().find("[CheckStage]"), std::string::npos) << child.output();
    }
}

// A shutdown that hangs (here the script's own) is ended by a second SIGTERM or SIGINT.
TEST(Lifecycle, SecondStopSignalEndsAShutdownThatHangs)
{
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        testsupport::TempDir dir;
        dir.write("config/config.toml", "[script]\nentry = \"hanging.lua\"\n");
        dir.write("hanging.lua", "local function none() return true end\n"
                                 "return { load_config = function() return { app_name = 'Hang' } end,\n"
                                 "  init = none, update = none, on_keyboard_hook = none,\n"
                                 "  shutdown = function() print('shutdown hangs') while true do end end }\n");
        testsupport::ChildProcess child(programCommand(), programOptions(dir));
        ASSERT_TRUE(child.waitForOutput("[ScriptingMgr] [init] successfully!", 30s)) << child.output();
        child.signal(signal);
        ASSERT_TRUE(child.waitForOutput("shutdown hangs", 30s)) << child.output();
        child.signal(signal);
        const auto status = child.wait(30s);
        if (!status)
            child.stop();
        ASSERT_TRUE(status) << "the second signal did not end the process:\n" << child.output();
        EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == signal) << *status;
    }
}

TEST(Lifecycle, BrokenConfigurationIsLoggedAndDefaultsApply)
{
    testsupport::TempDir dir;
    dir.write("config/config.toml", "[app\nwidth = 1\n");
    const ProgramRun run = runUntilSignal(dir, SIGTERM);
    EXPECT_TRUE(exitedWithZero(run));
    EXPECT_NE(run.output.find("[error] Failed parsing file config/config.toml,\n    "), std::string::npos) << run.output;
}

TEST(Lifecycle, PauseWithoutATerminalDoesNotWait)
{
    testsupport::TempDir dir;
    dir.write("config/config.toml", "[debug]\npause = true\n");
    const ProgramRun run = runUntilSignal(dir, SIGTERM);
    EXPECT_TRUE(exitedWithZero(run));
    expectLinesInOrder(run.output, shutdownLines());
    EXPECT_EQ(run.output.find("Press Enter"), std::string::npos);
}

// A start-up that fails in "BeforeInit" skips "Init" and the frame loop, reports both stages,
// shuts everything down and ends by itself with status 1 and, last, one plain line: the
// script's error where the script stopped the start, else a pointer to the log.
TEST(Lifecycle, FailedBeforeInitReportsBothStagesAndQuitsWithOne)
{
    struct Case {
        const char* entry;
        const char* cause;
        const char* line;
    };
    const Case cases[] = {
        {"nowhere.lua", "[error] [Script] cannot find entry script to init gui!\n            Entry: nowhere.lua\r\n",
         "morrowpad: did not start; the log above says why.\n"},
        {"failing.lua", "[error] [Script] Call before_init failed, sol::error::what() is:\nno configuration today",
         "morrowpad: no configuration today\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry);
        testsupport::TempDir dir;
        dir.write("config/config.toml", std::string("[script]\nentry = \"") + c.entry + "\"\n");
        dir.write("failing.lua", "local function none() end\n"
                                 "return { load_config = function() error('no configuration today', 0) end,\n"
                                 "  init = none, update = none, shutdown = none, on_keyboard_hook = none }\n");
        const ProgramRun run = runToItsEnd(programOptions(dir));
        EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.output;
        std::vector<std::string> lines = {
            c.cause,
            "[error] [ScriptingMgr] [before_init] failed!\r\n",
            "[error] [CheckStage] Check stage BeforeInit failed. Status: false.\r\n",
            "[error] [CheckStage] Check stage Init failed. Status: false.\r\n",
        };
        const std::vector<std::string> shutdown = shutdownLines(1);
        lines.insert(lines.end(), shutdown.begin(), shutdown.end());
        expectLinesInOrder(run.output, lines);
        EXPECT_TRUE(run.output.ends_with(c.line)) << run.output;
        EXPECT_EQ(run.output.find("[ScriptingMgr] [init]"), std::string::npos) << run.output;
    }
}

// Without an X display nothing can be shown: the start fails at the window, and says so.
TEST(Lifecycle, NoXDisplayEndsTheStartWithOneAndSaysWhatToDo)
{
    testsupport::TempDir dir;
    testsupport::ChildOptions options = programOptions(dir);
    options.unsetEnv = {"DISPLAY"};
    const ProgramRun run = runToItsEnd(options);
    EXPECT_TRUE(WIFEXITED(run.status) && WEXITSTATUS(run.status) == 1) << run.output;
    expectLinesInOrder(run.output, {"[error] [OsMgr] [init] failed!\r\n",
                                    "[error] [CheckStage] Check stage Init failed. Status: false.\r\n"});
    expectLinesInOrder(run.output, shutdownLines(1));
    EXPECT_TRUE(run.output.ends_with("morrowpad: cannot reach an X display (X11: The DISPLAY environment variable is "
                                     "missing). Start it inside an X11 session, where DISPLAY names the display.\n"))
        << run.output;
}

} // namespace
