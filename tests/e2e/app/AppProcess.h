#pragma once
// The program as a user runs it: started in its own working directory (its config/, data/,
// logs/, autostart entries and single-instance lock stay there), with a chosen LANG and its
// own config/services.json; everything it prints is kept.
#include <chrono>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "TempDir.h"

namespace e2e {

struct AppOptions {
    std::string lang = "en_US.UTF-8";
    // Written to config/services.json when set; without it every web service is off.
    std::optional<std::string> servicesJson;
    // A command the program is started through (with a limit, say); it runs its last arguments.
    std::vector<std::string> launcher;
    // The program and its arguments; empty: the built program.
    std::vector<std::string> command;
    // Where it runs; empty: the test's directory.
    std::filesystem::path workingDir;
    // Started as a shell starts a job, so that SIGTSTP stops it as Ctrl+Z in its terminal does.
    bool shellJob = false;
};

// The program as the build made it.
std::filesystem::path builtProgram();

// config/services.json with every service at base (a local server) and test credentials.
std::string localServices(const std::string& base, const std::string& apiSecret = "test-api-secret");

class AppProcess {
public:
    AppProcess(const testsupport::TempDir& dir, AppOptions options = {});
    ~AppProcess();
    AppProcess(const AppProcess&) = delete;
    AppProcess& operator=(const AppProcess&) = delete;

    pid_t pid() const { return process_.pid(); }
    const std::string& output() { return process_.output(); }
    bool waitForOutput(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // Waits until the script's init has run: the window exists and the hotkey is registered.
    bool waitUntilStarted();
    // Waits for the exit; the raw wait status, nullopt on time-out.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout = std::chrono::seconds(30));
    // SIGTERM, as a session ending does (and SIGCONT, should it be stopped); the raw wait status.
    int stop();
    void signal(int sig) { process_.signal(sig); }
    // The state letter the kernel gives the process (R, S, T ...); 0 when it cannot be read.
    char state() const;

private:
    testsupport::ChildProcess process_;
};

bool exitedWithZero(std::optional<int> status);
bool exitedWith(std::optional<int> status, int code);

// How many times part occurs in text (a line in a log, say).
std::size_t occurrences(const std::string& text, const std::string& part);

// The lines of a log that report a failure (engine or script errors, Lua errors), leaving out
// those that contain one of the expected texts.
std::vector<std::string> unexpectedErrors(const std::string& log, const std::vector<std::string>& expected = {});

} // namespace e2e
