#pragma once
// The results file: the machine, every figure of both programs with its spread, the ratio to
// the peer and the goal, and how each figure is taken. The analysis section at its end is
// written by hand and kept from the previous file when the figures are written anew.
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Statistics.h"

namespace bench {

struct Goal {
    // A limit taken from another figure is NaN when that figure is missing.
    enum class Kind { Unset, LessThan, AtMost, LessThanPeer, Zero };
    Kind kind = Kind::Unset;
    double limit = 0;
    std::string text;
};

struct Figure {
    std::string section;
    std::string name;
    std::string unit;
    int decimals = 1;
    Spread morrowpad;        // count 0: not measured (see note, or morrowpadNote)
    std::string morrowpadNote; // in the cell instead of "not measured", where the figure would be wrong
    std::optional<Spread> peer; // nullopt: the peer has no such figure (see peerNote)
    std::string peerNote;
    Goal goal;
    std::string note;
    std::optional<Spread> baseline; // the older build's, where the run measured one
    bool derived = false; // worked out from the medians of other figures, not measured itself
};

struct Run {
    std::vector<std::pair<std::string, std::string>> machine;
    std::string peerName;
    std::string date;
    double minutes = 0;
    std::string loadAtEnd;
    double highestLoad = 0; // the 1 minute load average, highest at a step's start or the end
    bool quick = false;
    std::string method; // how the figures were taken
    std::string engineOutput; // what the engine benchmarks printed; empty when they did not run
    std::string baselineName; // the older build's column heading; empty: no such column
};

// The value with the given decimals and its thousands apart ("12,345.6"); NaN: "not measured".
std::string formatNumber(double value, int decimals);

void writeResults(const std::filesystem::path& file, const Run& run, const std::vector<Figure>& figures);

} // namespace bench
