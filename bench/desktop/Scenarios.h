#pragma once
// The measurements both programs go through: a copy until it is durable on disk, many copies in
// a row, and the cost of waiting idle.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "ClipboardOwner.h"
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

struct IdleCost {
    double processorPercent = 0;
    double wakeUpsPerSecond = 0;
};

// What the program uses over the wall time while nothing happens.
IdleCost idleCost(pid_t pid, std::chrono::seconds duration);

} // namespace bench
