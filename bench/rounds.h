// How many rounds a benchmark runs: at least a few, then more until the
// median of what it judges is known closely enough, up to a cap. The median
// of n rounds lies between the k-th smallest and the k-th largest round with
// a probability that depends on n and k alone (each round falls below the
// true median with probability one half), so that interval needs no
// assumption about how the host's noise is distributed.
#pragma once

#include <vector>

struct RoundLimits {
    int least = 8;
    int most = 24;
};

// BENCH_ROUNDS sets the least and, unless BENCH_MAX_ROUNDS is given too, the
// most: a fixed count, for a quick check of the bench itself.
RoundLimits RoundLimitsFromEnvironment();

struct MedianInterval {
    double median = 0;
    double low = 0;   // the interval that holds the median with 95 % confidence,
    double high = 0;  // or the fastest and slowest round when too few ran for one
    bool confident = false;

    // Width relative to the median.
    double Spread() const { return median > 0 ? (high - low) / median : 0; }
    // Narrow enough to tell whether the median is within `margin` of a target.
    bool Within(double margin) const { return confident && Spread() < margin; }
};

MedianInterval MedianWithInterval(std::vector<double> values);
