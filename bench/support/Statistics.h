#pragma once
// Median and spread of repeated measurements of one figure.
#include <cstddef>
#include <vector>

namespace bench {

struct Spread {
    double median = 0;
    double min = 0;
    double max = 0;
    std::size_t count = 0;
    // The 25th and 75th percentiles: the middle half of the measurements lies between them.
    double lowerQuartile = 0;
    double upperQuartile = 0;
};

// An empty set of values gives a count of 0 and zeros.
Spread spreadOf(std::vector<double> values);

} // namespace bench
