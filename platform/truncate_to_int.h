#pragma once
// Floats used as integers (the engine's levels, modes and table indices, the
// API's text widths). Casting NaN or a float beyond the int range is undefined, so
// this saturates instead: huge values give the nearest int limit, and NaN gives
// the lowest int, which no level, mode or index accepts.
#include <cmath>
#include <limits>

namespace tess::platform {

inline int TruncateToInt(double value) {
    constexpr int kLowest = std::numeric_limits<int>::min();
    constexpr int kHighest = std::numeric_limits<int>::max();
    if (std::isnan(value) || value <= kLowest) return kLowest;
    if (value >= kHighest) return kHighest;
    return static_cast<int>(value);
}

}  // namespace tess::platform
