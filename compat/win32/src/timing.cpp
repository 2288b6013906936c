/*
 * Maps the Windows timing calls onto POSIX: the performance counter counts CLOCK_MONOTONIC
 * nanoseconds at a fixed frequency of 10^9 per second, and Sleep yields when asked for zero.
 */
#include "win32/timing.h"

#include <cerrno>
#include <ctime>

#include <sched.h>

namespace {
constexpr LONGLONG nanosecondsPerSecond = 1'000'000'000;
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count)
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    // The product fits in a LONGLONG for about 292 years of monotonic time.
    count->QuadPart = static_cast<LONGLONG>(now.tv_sec) * nanosecondsPerSecond + now.tv_nsec;
    return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency)
{
    frequency->QuadPart = nanosecondsPerSecond;
    return TRUE;
}

void Sleep(DWORD milliseconds)
{
    if (milliseconds == 0) {
        sched_yield();
        return;
    }
    // For example, 1500 ms becomes 1 s and 500,000,000 ns.
    timespec remaining{static_cast<time_t>(milliseconds / 1000),
                       static_cast<long>(milliseconds % 1000) * 1'000'000};
    // A signal handler interrupting the sleep must not shorten it, as on Windows.
    while (nanosleep(&remaining, &remaining) != 0 && errno == EINTR) {
    }
}
