#pragma once
// Small pieces the figures of every step are made of: notes, medians to compare with, waits.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "Statistics.h"
#include "Subject.h"

namespace bench {

// Start-up work (history load, first layout, tray) and a show's work are over by then.
inline constexpr std::chrono::seconds settle{2};
// After a show and after a hide: a user sees the list before pressing the next key.
inline constexpr std::chrono::milliseconds betweenSteps{500};

// Two notes as one, either of them possibly empty.
std::string joined(const std::string& first, const std::string& second);
// Says so where a list stayed up after Escape until it was pressed again (repeated times).
std::string escapesNote(int repeated);
// A line on the harness's progress, with the time since the first.
void progress(const std::string& step);

// The median of a figure to compare another with; NaN (no verdict) when it was not measured.
double medianOf(const Spread& spread);
// The spread of the values where they were measured at all (a column that may be missing).
std::optional<Spread> optionalSpread(const std::vector<double>& values, bool measured);
// A single value worked out from other figures' medians (count 0 when one is missing).
Spread derivedSpread(double value);
// The values of one member of each of a set of measurements.
template <typename Measurement>
std::vector<double> valuesOf(const std::vector<Measurement>& measurements, double Measurement::*member)
{
    std::vector<double> values;
    for (const Measurement& measurement : measurements)
        values.push_back(measurement.*member);
    return values;
}

} // namespace bench
