#pragma once
// How many times each figure is measured, and for how long, and which of the figures a run
// takes: the full run takes them all in about half an hour; the quick one only tries the
// harness out, in about a quarter of an hour.
#include <chrono>
#include <set>
#include <string>

namespace bench {

struct Plan {
    bool quick = false;
    int startUps = 5;
    // The list is shown in rounds, each round going through the histories one after the other,
    // so that a change in the machine's load falls on every history alike.
    int showRounds = 3;
    int showsPerRound = 8;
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
    // Short copies in a row with the list hidden, for the memory they leave behind.
    int hiddenCopies = 2'000;
    // Shows of a 1,000-record list in a row, for the memory they keep.
    int memoryShows = 100;
    // Pointer moves over the list, each one redraw.
    int redrawMoves = 40;
    // Starts whose fill is watched, per history size, with nothing pressed and with letters.
    int fillStarts = 3;
    // Runs with one very large copy, and starts with one very large record.
    int largeCopies = 3;
    int largeHistoryStarts = 2;
    // The steps to take (DesktopBench::steps names them); empty: all.
    std::set<std::string> only;

    bool takes(const std::string& step) const { return only.empty() || only.count(step) > 0; }
};

inline Plan quickPlan()
{
    using namespace std::chrono_literals;
    return {.quick = true, .startUps = 2, .showRounds = 1, .showsPerRound = 3, .copies = 3, .pastes = 3,
            .idleRuns = 1, .idleHidden = 5s, .idleShown = 3s, .grownTo = 1'000, .growthCopies = 50,
            .hiddenCopies = 200, .memoryShows = 20, .redrawMoves = 15, .fillStarts = 1, .largeCopies = 1,
            .largeHistoryStarts = 1};
}

} // namespace bench
