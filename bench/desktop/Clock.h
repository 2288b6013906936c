/*
 * Steady time points for the harness and their differences as fractional milliseconds.
 */
#pragma once
#include <chrono>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double millisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

} // namespace bench
