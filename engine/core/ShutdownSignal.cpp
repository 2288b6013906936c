#include "ShutdownSignal.h"

#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <unistd.h>
#include <win32/message_wait.h>

namespace {

std::atomic<bool> shutdownRequested{false};
std::atomic<bool> stopAsked{false};
int wakePipe[2] = {-1, -1};

// A second stop while the shutdown hangs (a request holding the main thread, a script that
// never returns) ends the process as the signal does without a handler.
void endNow(int signal)
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    raise(signal);
}

void onShutdownSignal(int signal)
{
    // A closed terminal only asks; logging out may send SIGHUP right after SIGTERM.
    if (signal != SIGHUP && stopAsked.exchange(true)) {
        endNow(signal);
        return;
    }
    const int savedErrno = errno;
    shutdownRequested.store(true);
    const char byte = 1;
    // A full pipe is already readable; the byte is only a wake-up.
    [[maybe_unused]] const ssize_t written = write(wakePipe[1], &byte, 1);
    errno = savedErrno;
}

// The frame loop may sleep in WaitMessage when a request arrives: the pipe wakes it.
class ShutdownWakeSource : public win32::PollSource {
public:
    void prepare(std::vector<pollfd>& fds, int& /*timeoutMs*/) override
    {
        if (wakePipe[0] >= 0)
            fds.push_back({wakePipe[0], POLLIN, 0});
    }
    bool check(const pollfd* fds, std::size_t count) override { return count == 1 && (fds[0].revents & POLLIN); }
};

ShutdownWakeSource wakeSource;

} // namespace

void ShutdownSignal::install()
{
    if (pipe2(wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
        wakePipe[0] = wakePipe[1] = -1;
    struct sigaction action {};
    action.sa_handler = onShutdownSignal;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    // Started under nohup, a closed terminal is none of the program's business.
    struct sigaction hangUp {};
    if (sigaction(SIGHUP, nullptr, &hangUp) != 0 || hangUp.sa_handler != SIG_IGN)
        sigaction(SIGHUP, &action, nullptr);
    win32::addPollSource(&wakeSource);
}

bool ShutdownSignal::requested()
{
    return shutdownRequested.load();
}

int ShutdownSignal::wakeFd()
{
    return wakePipe[0];
}
