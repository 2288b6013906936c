/*
 * Moves the handling of stop signals out of their handlers. install puts onStopSignal on SIGTSTP,
 * SIGTTIN and SIGTTOU and onContinue on SIGCONT, and saves the earlier actions for uninstall.
 * onStopSignal records the signal and writes to the wake descriptor. The woken thread reads the
 * signal with take() and calls stop(), which raises it again under the default action. onContinue
 * clears the record and sets g_continued, which makes the next stop() return at once.
 */
#include "stop_signals.h"

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <utility>

#include <unistd.h>

namespace win32::stopsignals {

namespace {

constexpr std::array<int, 3> kStopSignals{SIGTSTP, SIGTTIN, SIGTTOU};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "the handlers may only touch lock-free atomics");

std::atomic<int> g_wakeFd{-1};
std::atomic<int> g_requested{0};
std::atomic<bool> g_continued{false};
// The actions found at install, by position in kStopSignals, then SIGCONT's.
std::array<struct sigaction, kStopSignals.size() + 1> g_previous{};
std::array<bool, kStopSignals.size() + 1> g_installed{};

void onStopSignal(int signal)
{
    const int savedErrno = errno;
    // Only the latest signal is kept: if two stop signals come before take(), the second is the
    // one returned.
    g_requested.store(signal);
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(g_wakeFd.load(), &one, sizeof one);
    errno = savedErrno;
}

void onContinue(int)
{
    g_requested.store(0);
    g_continued.store(true);
}

void installOne(std::size_t slot, int signal, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    // A signal found ignored keeps SIG_IGN and its slot stays unmarked, so uninstall leaves it
    // alone.
    if (sigaction(signal, nullptr, &g_previous[slot]) != 0 || g_previous[slot].sa_handler == SIG_IGN)
        return;
    g_installed[slot] = sigaction(signal, &action, nullptr) == 0;
}

} // namespace

void install(int wakeFd)
{
    g_wakeFd = wakeFd;
    for (std::size_t slot = 0; slot < kStopSignals.size(); ++slot)
        installOne(slot, kStopSignals[slot], onStopSignal);
    installOne(kStopSignals.size(), SIGCONT, onContinue);
}

void uninstall()
{
    for (std::size_t slot = 0; slot < g_previous.size(); ++slot)
        if (std::exchange(g_installed[slot], false))
            sigaction(slot < kStopSignals.size() ? kStopSignals[slot] : SIGCONT, &g_previous[slot], nullptr);
}

int take()
{
    // In this order: a SIGCONT after the first store either cleared the request already or is
    // seen by stop().
    g_continued.store(false);
    return g_requested.exchange(0);
}

void stop(int signal)
{
    if (g_continued.load())
        return;
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    struct sigaction ours {};
    sigaction(signal, &defaultAction, &ours);
    // Sent to this thread, unblocked here, it takes effect before raise() returns.
    sigset_t only, previousMask;
    sigemptyset(&only);
    sigaddset(&only, signal);
    // The signal is unblocked for this thread only and the old mask is restored afterwards, so a
    // caller that blocks the signal is still stopped.
    pthread_sigmask(SIG_UNBLOCK, &only, &previousMask);
    raise(signal);
    pthread_sigmask(SIG_SETMASK, &previousMask, nullptr);
    sigaction(signal, &ours, nullptr);
}

} // namespace win32::stopsignals
