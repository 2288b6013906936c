#pragma once
// What the figures were measured on: processor, cores, memory, kernel, X server, GL driver,
// and how busy the machine was when the run began.
#include <string>
#include <utility>
#include <vector>

namespace bench {

// Pairs of (what, value), in the order a reader wants them.
std::vector<std::pair<std::string, std::string>> describeMachine();

// The 1, 5 and 15 minute load averages.
std::string loadAverage();
// The 1 minute load average alone.
double oneMinuteLoad();

} // namespace bench
