#pragma once
// Float to int for numbers that come from documents: casting NaN, or a value beyond the
// integer's range, is undefined, and a style or a layout can give either.
#include <algorithm>
#include <cmath>
#include <limits>

namespace Rml {

// Truncates like a cast; NaN counts as 0, and the result stays within [low, high].
inline int ClampToInt(float value, int low = std::numeric_limits<int>::min(),
                      int high = std::numeric_limits<int>::max())
{
    const double number = std::isnan(value) ? 0.0 : double(value);
    return static_cast<int>(std::clamp(number, double(low), double(high)));
}

} // namespace Rml
