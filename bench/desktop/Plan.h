#pragma once
// How many times each figure is measured, and for how long: the full run is kept near a quarter
// of an hour; the quick one only tries the harness out.
#include <chrono>

namespace bench {

struct Plan {
    bool quick = false;
    int startUps = 5;
    int shows = 7;
    int copies = 7;
    int pastes = 7;
    int idleRuns = 2;
    std::chrono::seconds idleHidden = std::chrono::seconds(30);
    std::chrono::seconds idleShown = std::chrono::seconds(10);
    // Both programs rewrite their whole history on every copy, so 10,000 copies one by one would
    // take far too long (about half an hour and an hour here): the history is loaded with all
    // but the last copies, which are then made one by one.
    int grownTo = 10'000;
    int growthCopies = 200;
    // Shows of a 1,000-record list in a row, for the memory they keep.
    int memoryShows = 100;
    // Pointer moves over the list, each one redraw.
    int redrawMoves = 40;
};

inline Plan quickPlan()
{
    using namespace std::chrono_literals;
    return {.quick = true, .startUps = 2, .shows = 3, .copies = 3, .pastes = 3, .idleRuns = 1, .idleHidden = 5s,
            .idleShown = 3s, .grownTo = 1'000, .growthCopies = 50, .memoryShows = 20, .redrawMoves = 15};
}

} // namespace bench
