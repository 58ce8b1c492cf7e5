// The process's peak resident memory, which the benchmark resets before the
// run it measures (Linux: /proc/self/clear_refs and VmHWM).
#pragma once

#include <cstdint>

// Starts a new peak at the current resident size; false when the system
// does not allow it.
bool ResetPeakMemory();

// Bytes of the peak resident size since the last reset (or start), and of
// the current one; 0 when unknown.
std::uint64_t PeakMemoryBytes();
std::uint64_t CurrentMemoryBytes();
