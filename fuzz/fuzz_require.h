// A fuzz target's own assertion: a rule that does not hold is a finding.
#pragma once

#include <cstdio>
#include <cstdlib>

#define FUZZ_REQUIRE(condition) FuzzRequireThat(condition, #condition, __FILE__, __LINE__)

inline void FuzzRequireThat(bool condition, const char* what, const char* file, int line) {
    if (condition)
        return;
    std::fprintf(stderr, "%s:%d: %s does not hold\n", file, line, what);
    std::abort();
}
