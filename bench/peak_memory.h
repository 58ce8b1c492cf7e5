// One run of a program in a process of its own, with its wall time and its
// peak resident memory as the system counted them (Linux: wait4's rusage).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct MeasuredRun {
    bool started = false;
    int exitStatus = -1;      // -1 unless it exited normally
    double seconds = 0;       // from start to its end
    std::uint64_t peakBytes = 0;  // peak resident size of the process
};

// Runs `program` (a path, or a name looked up in PATH) with `arguments`
// (argv[1]...), standard streams inherited.
MeasuredRun RunMeasured(const std::string& program, const std::vector<std::string>& arguments);
