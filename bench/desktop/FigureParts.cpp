/*
 * Small helpers shared by the figure steps: joining and wording notes, a timed progress line on
 * stdout, and turning raw values into a Spread where a figure may be missing.
 */
#include "FigureParts.h"

#include <cmath>
#include <cstdio>

namespace bench {

std::string joined(const std::string& first, const std::string& second)
{
    // ("a", "") gives "a"; ("a", "b") gives "a; b".
    return first.empty() ? second : second.empty() ? first : first + "; " + second;
}

std::string escapesNote(int repeated)
{
    if (repeated == 0)
        return "";
    return "Escape had to be pressed again " + std::to_string(repeated) + " time" + (repeated > 1 ? "s" : "") +
           " (the list was still up 1 s after it)";
}

void progress(const std::string& step)
{
    // Set on the first call only, so every later line counts from the first progress line.
    static const Clock::time_point start = Clock::now();
    std::printf("-- %s (at %.0f s)\n", step.c_str(), millisecondsBetween(start, Clock::now()) / 1000);
    std::fflush(stdout);
}

double medianOf(const Spread& spread)
{
    return spread.count > 0 ? spread.median : std::nan("");
}

std::optional<Spread> optionalSpread(const std::vector<double>& values, bool measured)
{
    if (!measured)
        return std::nullopt;
    return spreadOf(values);
}

Spread derivedSpread(double value)
{
    if (std::isnan(value))
        return {};
    return spreadOf({value});
}

} // namespace bench
