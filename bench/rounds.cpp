#include "bench/rounds.h"

#include <algorithm>
#include <cstdlib>

namespace {

int PositiveFromEnvironment(const char* name, int otherwise) {
    const char* const text = std::getenv(name);
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : otherwise;
}

// The largest k for which [k-th smallest, k-th largest] of n rounds holds the
// median with at least 95 % probability: 1 - 2 P(Binomial(n, 1/2) < k) >= 0.95.
// 0 when no k does (fewer than 6 rounds).
std::size_t OrderOfInterval(std::size_t n) {
    double term = 1;  // P(X = j), built up from 0.5^n
    for (std::size_t i = 0; i < n; ++i)
        term /= 2;
    double below = term;  // P(X <= j)
    std::size_t j = 0;
    while (2 * below <= 0.05 && j < n) {
        ++j;
        term = term * static_cast<double>(n - j + 1) / static_cast<double>(j);
        below += term;
    }
    return j;
}

}  // namespace

RoundLimits RoundLimitsFromEnvironment() {
    RoundLimits limits;
    limits.least = PositiveFromEnvironment("BENCH_ROUNDS", limits.least);
    limits.most = PositiveFromEnvironment("BENCH_MAX_ROUNDS", std::getenv("BENCH_ROUNDS") ? limits.least : limits.most);
    limits.most = std::max(limits.most, limits.least);
    return limits;
}

MedianInterval MedianWithInterval(std::vector<double> values) {
    MedianInterval result;
    const std::size_t n = values.size();
    if (n == 0)
        return result;
    std::sort(values.begin(), values.end());
    result.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    const std::size_t k = OrderOfInterval(n);
    result.confident = k > 0;
    result.low = values[result.confident ? k - 1 : 0];
    result.high = values[result.confident ? n - k : n - 1];
    return result;
}
