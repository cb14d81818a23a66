#pragma once
// What the benches share for their figures: milliseconds between two clock readings, and the
// median of a series (0 for none).
#include <algorithm>
#include <chrono>
#include <vector>

namespace bench {
using Clock = std::chrono::steady_clock;

inline double Ms(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

inline double Median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}
}  // namespace bench
