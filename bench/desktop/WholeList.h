#pragma once
// When every entry of a started Morrowpad's list is made. Today's build makes the top entries
// before its first frame and the others after it is ready, a batch per frame, and prints a line
// when the last is made. A build that prints no such line (an older one) is taken as done once
// its processor time has stopped growing: below a tenth of a core over a second, the list's
// batches taking all of one; then the line is given another second to come.
#include <deque>
#include <optional>
#include <utility>

#include "Clock.h"
#include "MorrowpadRun.h"

namespace bench {

// The fill of 100,000 entries takes some ten seconds on a quiet machine.
inline constexpr std::chrono::minutes wholeListTimeout{5};

class WholeListWatch {
public:
    explicit WholeListWatch(MorrowpadRun& run);

    // Looks again; true once the list is whole, or taken as whole.
    bool poll();
    // Looks every tenth of a second until then; false when the deadline came first.
    bool waitUntilWhole(Clock::time_point deadline);
    // The program's line at the end of the fill, where it printed one.
    std::optional<MorrowpadLog::Fill> fill() const { return fill_; }
    // Where it printed none: the start of the quiet second.
    std::optional<Clock::time_point> quietSince() const;

private:
    MorrowpadRun& run_;
    std::optional<MorrowpadLog::Fill> fill_;
    // The processor time (s) of the program's threads at recent moments, oldest first.
    std::deque<std::pair<Clock::time_point, double>> usage_;
    std::optional<Clock::time_point> quietAt_;
};

} // namespace bench
