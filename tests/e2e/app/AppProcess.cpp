/*
 * Runs the program as a child of the test through /bin/sh, with stdin from /dev/null and
 * optionally behind a launcher command, in an environment built from the test's temporary
 * directory: a private runtime folder that also holds the single-instance lock, its own XDG config
 * home, and a chosen LANG that no other locale variable overrides. Construction writes
 * config/services.json before the child starts, so the program finds it at start-up. AppProcess
 * forwards output waits, signals and exit waits to testsupport::ChildProcess. The free helpers
 * read raw wait statuses, count substrings and pick unexpected error lines out of the captured
 * output.
 */
#include "AppProcess.h"

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <sys/stat.h>
#include <sys/wait.h>

namespace e2e {

namespace {

std::vector<std::string> programCommand(const AppOptions& options)
{
    // The fourth word "sh" becomes $0, so "$@" is exactly the launcher and command words appended
    // below, and exec lets them replace the shell rather than run under it.
    std::vector<std::string> command = {"/bin/sh", "-c", "exec \"$@\" </dev/null", "sh"};
    command.insert(command.end(), options.launcher.begin(), options.launcher.end());
    // With no command given, the built program is the last word, so a launcher in front of it runs
    // it as its final arguments.
    if (options.command.empty())
        command.push_back(MORROWPAD_PROGRAM);
    command.insert(command.end(), options.command.begin(), options.command.end());
    return command;
}

testsupport::ChildOptions programOptions(const testsupport::TempDir& dir, const AppOptions& options)
{
    const std::filesystem::path runtime = dir / "runtime";
    std::filesystem::create_directories(runtime);
    // XDG_RUNTIME_DIR must be a directory only its owner can enter, which mode 0700 provides.
    chmod(runtime.c_str(), 0700);
    if (options.servicesJson)
        dir.write("config/services.json", *options.servicesJson);
    testsupport::ChildOptions child;
    // An empty workingDir falls back to the test's own directory, where config/ and data/ are
    // written.
    child.workingDir = (options.workingDir.empty() ? dir.path() : options.workingDir).string();
    child.captureOutput = true;
    // Each test's own single-instance lock, runtime and autostart folders: tests run side by side.
    child.userLockFolder = runtime.string();
    child.env = {
        {"LANG", options.lang},
        {"XDG_RUNTIME_DIR", runtime.string()},
        {"XDG_CONFIG_HOME", (dir / "xdg-config").string()},
        {"NO_AT_BRIDGE", "1"},
    };
    // LC_ALL, LC_MESSAGES and LANGUAGE each take precedence over LANG for messages, so unsetting
    // them lets options.lang alone pick the texts.
    child.unsetEnv = {"LC_ALL", "LC_MESSAGES", "LANGUAGE"};
    // A shell job gets its own process group without leaving the test's session; any other child
    // gets a new session.
    child.newSession = !options.shellJob;
    child.ownProcessGroup = options.shellJob;
    return child;
}

} // namespace

std::filesystem::path builtProgram()
{
    return MORROWPAD_PROGRAM;
}

std::string localServices(const std::string& base, const std::string& apiSecret)
{
    // base and apiSecret are inserted without escaping, so they must hold no quote or backslash;
    // maker_site gets "/site" appended to base, while store, location and analytics all get base
    // itself.
    return "{\"maker_site\": \"" + base + "/site\", \"store\": \"" + base + "\", \"location\": \"" + base +
           "\", \"analytics\": \"" + base + "\", \"measurement_id\": \"G-TEST\", \"api_secret\": \"" + apiSecret +
           "\"}";
}

AppProcess::AppProcess(const testsupport::TempDir& dir, AppOptions options)
    : process_(programCommand(options), programOptions(dir, options))
{
}

AppProcess::~AppProcess()
{
    // Only a child that is still running is signalled and waited for.
    if (process_.running())
        process_.stop();
}

bool AppProcess::waitForOutput(const std::string& text, std::chrono::milliseconds timeout)
{
    return process_.waitForOutput(text, timeout);
}

bool AppProcess::waitUntilStarted()
{
    return waitForOutput("[ScriptingMgr] [init] successfully!");
}

std::optional<int> AppProcess::waitForExit(std::chrono::milliseconds timeout)
{
    return process_.wait(timeout);
}

int AppProcess::stop()
{
    process_.signal(SIGTERM);
    // SIGCONT follows SIGTERM so that a process stopped by SIGTSTP runs again and can act on the
    // SIGTERM.
    process_.signal(SIGCONT);
    // A time-out gives -1, which WIFEXITED rejects, so exitedWithZero fails for it.
    return process_.wait(std::chrono::seconds(30)).value_or(-1);
}

char AppProcess::state() const
{
    // "pid (name) state ...": the name may hold spaces and parentheses, the state follows the last.
    std::ifstream file("/proc/" + std::to_string(process_.pid()) + "/stat");
    const std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const std::size_t nameEnd = stat.rfind(')');
    // For "1234 (a b) S 1", the last ')' is at index 9 and the state at index 11 is 'S'; an
    // unreadable or empty file has no ')' and gives 0.
    return nameEnd == std::string::npos || nameEnd + 2 >= stat.size() ? 0 : stat[nameEnd + 2];
}

bool exitedWithZero(std::optional<int> status)
{
    return exitedWith(status, 0);
}

bool exitedWith(std::optional<int> status, int code)
{
    // Both nullopt (a time-out) and a death by signal count as not exiting with code.
    return status && WIFEXITED(*status) && WEXITSTATUS(*status) == code;
}

std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    // Each search starts one past the last match, so overlapping matches count: "aa" occurs twice
    // in "aaaa".
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

std::vector<std::string> unexpectedErrors(const std::string& log, const std::vector<std::string>& expected)
{
    // Engine and script logger levels, the script's own error lines and Lua errors of UI handlers.
    const std::vector<std::string> markers = {"] [error] ", "] [critical] ", "[Error]", "[LUA][ERROR]",
                                              "stack traceback"};
    // The fonts are files of the system: the embedded table is asked first and reports it.
    std::vector<std::string> allowed = expected;
    // Appended to the caller's texts, so no caller has to name this line itself.
    allowed.push_back("[EmbedRes] Cannot find res: ");
    std::vector<std::string> found;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        bool failure = false;
        for (const std::string& marker : markers)
            failure = failure || line.find(marker) != std::string::npos;
        for (const std::string& text : allowed)
            failure = failure && line.find(text) == std::string::npos;
        if (failure)
            found.push_back(line);
    }
    return found;
}

} // namespace e2e
