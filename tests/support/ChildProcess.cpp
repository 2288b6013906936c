/*
 * Starts a program as a child process and follows it to its end. The constructor forks and execs
 * it, applying the options' session, lock-folder view, environment and working directory in the
 * child, and can send its standard output and error into one non-blocking pipe. running reaps the
 * exit status with waitpid and keeps it in status_, so wait, stop and signal see the same status
 * afterwards. Output is only gathered when drain reads the pipe, which wait, output and
 * waitForOutput do while they poll. runCommand runs a program once to its end on top of this.
 */
#include "ChildProcess.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include "PrivateLocks.h"

namespace testsupport {

ChildProcess::ChildProcess(std::vector<std::string> argv, ChildOptions options)
{
    // O_CLOEXEC keeps both pipe ends out of the executed program; dup2 below gives it copies
    // without that flag, so only standard output and error stay open there.
    int pipeFds[2] = {-1, -1};
    if (options.captureOutput && pipe2(pipeFds, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe2 failed");

    // execvp needs a null-terminated array of pointers; they point into argv's strings, which live
    // until the constructor returns, past the exec.
    std::vector<char*> args;
    for (auto& a : argv)
        args.push_back(a.data());
    args.push_back(nullptr);

    // The child may only make system calls: everything it needs is made before the fork.
    const std::string lockFallback = fallbackLockDir();
    // Taken before the fork so that the child can tell whether its parent already died.
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0)
        throw std::runtime_error("fork failed");
    if (pid_ == 0) {
        // The child gets SIGKILL when the parent dies; the getppid check covers a parent that died
        // before prctl took effect, and the child then exits with 127.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127);
        // newSession wins over ownProcessGroup; setsid makes a new process group as well.
        if (options.newSession)
            setsid();
        else if (options.ownProcessGroup)
            setpgid(0, 0);
        if (options.captureOutput) {
            // Both streams go into the same pipe, so output_ holds them interleaved in the order
            // they were written.
            dup2(pipeFds[1], STDOUT_FILENO);
            dup2(pipeFds[1], STDERR_FILENO);
        }
        // A failure is reported with a bare write and exit code 125, since the child only makes
        // system calls; with captureOutput the message lands in the captured output.
        if (!options.userLockFolder.empty()
            && !enterPrivateLockView(options.userLockFolder.c_str(), lockFallback.c_str())) {
            static constexpr char failure[] = "no private view of the lock folder\n";
            [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, failure, sizeof failure - 1);
            _exit(125);
        }
        // Names are unset before env is applied, so a name in both lists ends up set to env's
        // value.
        for (const auto& name : options.unsetEnv)
            unsetenv(name.c_str());
        for (const auto& [name, value] : options.env)
            setenv(name.c_str(), value.c_str(), 1);
        // Exit codes tell the failures apart: 126 when chdir fails, 127 when execvp fails.
        if (!options.workingDir.empty() && chdir(options.workingDir.c_str()) != 0)
            _exit(126);
        execvp(args[0], args.data());
        _exit(127);
    }
    if (options.captureOutput) {
        // The parent closes its write end so that reads see the end of the file once every copy in
        // the child side is closed.
        close(pipeFds[1]);
        outFd_ = pipeFds[0];
        // Non-blocking, so drain's read loop stops at an empty pipe instead of waiting there.
        fcntl(outFd_, F_SETFL, O_NONBLOCK);
    }
}

ChildProcess::~ChildProcess()
{
    // A child still running when the object goes gets SIGTERM and 2 s before SIGKILL.
    if (pid_ > 0 && !status_)
        stop(std::chrono::seconds(2));
    if (outFd_ >= 0)
        close(outFd_);
}

bool ChildProcess::running()
{
    if (status_)
        return false;
    int status = 0;
    // With WNOHANG waitpid returns 0 while the child runs; only a reaped child sets status_.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = status;
        return false;
    }
    return true;
}

std::optional<int> ChildProcess::wait(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (running()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        // With a pipe, drain's poll of up to 10 ms is the pause between checks; without one the
        // loop sleeps instead.
        drain(10);
        if (outFd_ < 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One last drain picks up what the child wrote just before it ended.
    drain(0);
    return status_;
}

void ChildProcess::signal(int sig)
{
    // Only a child not yet reaped gets the signal, so its pid is never signalled after waitpid has
    // released it.
    if (running())
        kill(pid_, sig);
}

int ChildProcess::stop(std::chrono::milliseconds grace)
{
    signal(SIGTERM);
    if (auto status = wait(grace))
        return *status;
    signal(SIGKILL);
    // After SIGKILL it waits up to 10 s more, and returns -1 if the child still was not reaped.
    return wait(std::chrono::seconds(10)).value_or(-1);
}

void ChildProcess::drain(int timeoutMs)
{
    if (outFd_ < 0)
        return;
    pollfd pfd{outFd_, POLLIN, 0};
    // poll waits up to timeoutMs for data, then reads until the pipe is empty (read fails with
    // EAGAIN) or closed (read returns 0).
    if (poll(&pfd, 1, timeoutMs) <= 0)
        return;
    char buffer[4096];
    ssize_t n;
    while ((n = read(outFd_, buffer, sizeof buffer)) > 0)
        output_.append(buffer, static_cast<size_t>(n));
}

const std::string& ChildProcess::output()
{
    drain(0);
    return output_;
}

bool ChildProcess::waitForOutput(const std::string& text, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (output().find(text) == std::string::npos) {
        if (!running() || std::chrono::steady_clock::now() >= deadline)
            return output().find(text) != std::string::npos;
        drain(20);
    }
    return true;
}

bool ChildProcess::waitForMoreOutput(std::chrono::milliseconds timeout)
{
    // Returns as soon as any data arrives, without checking whether the child is still running.
    const std::size_t before = output_.size();
    drain(static_cast<int>(timeout.count()));
    return output_.size() > before;
}

int runCommand(const std::vector<std::string>& argv, std::string* output, const ChildOptions& options)
{
    ChildOptions opts = options;
    // Output is captured only when the caller asks for it; otherwise the child writes to this
    // process's own standard output.
    opts.captureOutput = output != nullptr;
    ChildProcess child(argv, opts);
    const int status = child.wait(std::chrono::minutes(2)).value_or(-1);
    if (output)
        *output = child.output();
    // A child ended by a signal or still running after 2 minutes gives -1; for a timeout status is
    // -1, which WIFEXITED rejects, and the destructor then stops the child.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace testsupport
