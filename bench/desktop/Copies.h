#pragma once
// Copies as another program makes them, timed until the subject has saved them: to the history
// file replaced with the copy in it, and, where the subject reports its saves, to the report
// that comes once the save is durable.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "ClipboardOwner.h"
#include "SampleHistory.h"
#include "Subject.h"

namespace bench {

// Distinct texts to copy: a unique ASCII marker (found in the file whatever its encoding)
// followed by a typical clipboard text of 20 to 200 bytes, or by a given text.
class CopyTexts {
public:
    struct Copy {
        std::string marker;
        std::string text;
    };
    Copy next();
    Copy next(const std::string& text);

private:
    SampleTexts samples_{20, 200, 4321};
    int count_ = 0;
};

// Milliseconds from taking CLIPBOARD.
struct CopyTimes {
    double replaced = 0;           // to the history file replaced (or written in place) with the copy in it
    std::optional<double> durable; // to the subject's report that the save is durable; none: it reports none
};

// One copy; nullopt when the file did not hold it within the time-out, or the subject, which
// reports its saves, did not report this one.
std::optional<CopyTimes> copyOnce(Subject& subject, ClipboardOwner& owner, CopyTexts::Copy copy,
                                  std::chrono::milliseconds timeout);

// Copies of new short texts one after another, each once the one before is saved (durable where
// the subject reports it) and the pause has passed; a copy that was not saved ends the list early.
std::vector<CopyTimes> copyToDisk(Subject& subject, ClipboardOwner& owner, CopyTexts& texts, int copies,
                                  std::chrono::milliseconds pause);

// The times of copies one after another to the file replaced, or to the save durable.
std::vector<double> replacedTimes(const std::vector<CopyTimes>& copies);
std::vector<double> durableTimes(const std::vector<CopyTimes>& copies);

} // namespace bench
