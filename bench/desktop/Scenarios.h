#pragma once
// The measurements both programs go through: the list shown with the hotkey (its time, the
// memory it keeps, the cost of its redraws) and the cost of waiting idle.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "Keyboard.h"
#include "Pointer.h"
#include "Subject.h"

namespace bench {

// Each show of the list with Super+`, hidden with Escape after the pause and shown again after
// another; a show that brought no frame or a hide that did not hide ends the list early, and
// problem says which.
std::vector<ShowTimes> showTimes(Subject& subject, Keyboard& keyboard, int shows, std::chrono::milliseconds pause,
                                 std::string& problem);

// Resident memory (MiB, the process and its children) with the list shown and settled, after
// the first of a number of shows and after the last.
struct ShowsMemory {
    double afterFirst = 0;
    double afterLast = 0;
};
std::optional<ShowsMemory> memoryOverShows(Subject& subject, Keyboard& keyboard, int shows, std::string& problem);

// The program's processor time (ms, all its threads) per frame it drew for pointer moves back
// and forth over the upper part of its shown list; nullopt when it drew (almost) none.
struct RedrawCost {
    double processorMs = 0;
    int redraws = 0;
};
std::optional<RedrawCost> redrawCost(Subject& subject, FrameWatch& frames, Pointer& pointer, int moves);

struct IdleCost {
    double processorPercent = 0;
    double wakeUpsPerSecond = 0;
};

// What the program uses over the wall time while nothing happens.
IdleCost idleCost(pid_t pid, std::chrono::seconds duration);

} // namespace bench
