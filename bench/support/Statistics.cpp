/*
 * Sorts a copy of the measurements and reads the median and quartiles from it by linear
 * interpolation between ranks.
 */
#include "Statistics.h"

#include <algorithm>
#include <cmath>

namespace bench {

namespace {

// The p-th quantile of sorted values, interpolated between the two nearest ranks.
double quantile(const std::vector<double>& sorted, double p)
{
    // With 4 values and p = 0.5, rank is 1.5, so the result is halfway between sorted[1] and
    // sorted[2].
    const double rank = p * static_cast<double>(sorted.size() - 1);
    const auto below = static_cast<std::size_t>(std::floor(rank));
    // Clamping keeps p = 1 or a single value from reading past the end.
    const std::size_t above = std::min(below + 1, sorted.size() - 1);
    return sorted[below] + (rank - static_cast<double>(below)) * (sorted[above] - sorted[below]);
}

} // namespace

Spread spreadOf(std::vector<double> values)
{
    if (values.empty())
        return {};
    // values is taken by value, so sorting leaves the caller's vector alone.
    std::sort(values.begin(), values.end());
    return {.median = quantile(values, 0.5),
            .min = values.front(),
            .max = values.back(),
            .count = values.size(),
            .lowerQuartile = quantile(values, 0.25),
            .upperQuartile = quantile(values, 0.75)};
}

} // namespace bench
