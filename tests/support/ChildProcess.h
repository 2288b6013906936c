#pragma once
// A child process for tests: started with an argument vector (no shell), killed with the
// parent (PR_SET_PDEATHSIG) so a crashed test never leaves servers behind.
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace testsupport {

struct ChildOptions {
    std::string workingDir;                       // empty: inherit
    std::map<std::string, std::string> env;       // added to (or replacing in) the inherited environment
    std::vector<std::string> unsetEnv;            // removed from the inherited environment
    bool captureOutput = false;                   // stdout+stderr into output(); else inherited
    bool newSession = true;                       // setsid(): signals to our group do not reach it
    bool ownProcessGroup = false;                 // without a new session: a group of its own in ours, as a
                                                  // shell starts a job (the terminal's stop signals stop it)
    std::string userLockFolder;                   // non-empty: its per-user locks go here (PrivateLocks.h)
};

class ChildProcess {
public:
    ChildProcess(std::vector<std::string> argv, ChildOptions options = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    bool running();
    // Waits for the exit; nullopt on time-out. The value is the raw wait status.
    std::optional<int> wait(std::chrono::milliseconds timeout);
    // SIGTERM, then SIGKILL after the grace period; returns the wait status.
    int stop(std::chrono::milliseconds grace = std::chrono::seconds(5));
    void signal(int sig);
    // Captured stdout+stderr so far (captureOutput only).
    const std::string& output();
    // Waits until the captured output contains text; false on time-out or exit.
    bool waitForOutput(const std::string& text, std::chrono::milliseconds timeout);
    // Waits until more output arrives; false on time-out.
    bool waitForMoreOutput(std::chrono::milliseconds timeout);

private:
    void drain(int timeoutMs);

    pid_t pid_ = -1;
    int outFd_ = -1;
    std::optional<int> status_;
    std::string output_;
};

// Runs a command to completion and returns its exit code (-1 when it could not run or was
// signalled); output goes to *output when given.
int runCommand(const std::vector<std::string>& argv, std::string* output = nullptr,
               const ChildOptions& options = {});

} // namespace testsupport
