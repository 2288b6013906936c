#pragma once
// The measurements both programs go through: a copy until it is durable on disk, many copies in
// a row, the list shown with the hotkey (its time, the memory it keeps, the cost of its redraws)
// and the cost of waiting idle.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "ClipboardOwner.h"
#include "Keyboard.h"
#include "Pointer.h"
#include "SampleHistory.h"
#include "Subject.h"

namespace bench {

// Distinct texts to copy: a unique ASCII marker (found in the file whatever its encoding)
// followed by a typical clipboard text of 20 to 200 bytes.
class CopyTexts {
public:
    struct Copy {
        std::string marker;
        std::string text;
    };
    Copy next();

private:
    SampleTexts samples_{20, 200, 4321};
    int count_ = 0;
};

// Milliseconds from taking CLIPBOARD to the history file being replaced with the copy in it,
// for each of the copies; a copy that never became durable ends the list early.
std::vector<double> copyToDisk(Subject& subject, ClipboardOwner& owner, CopyTexts& texts, int copies,
                               std::chrono::milliseconds pause);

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
