// The test executable that links heap_probe.cpp routes every operator new
// through it, so that a test can tell which operations allocate, or make an
// allocation fail and see what the code around it does with the
// std::bad_alloc. Kept out of the support library: only the programs that
// name it in their sources get the replaced operator new.
#pragma once

#include <cstddef>

class AllocationCounter {
public:
    AllocationCounter();
    // Allocations made since construction.
    std::size_t Count() const;

private:
    std::size_t start;
};

// The next operator new on this thread throws std::bad_alloc; the ones after
// it succeed again.
void FailNextAllocation();

// While it lives, every operator new on a thread other than the one that
// made it throws std::bad_alloc: memory running short on the workers alone.
class OtherThreadsAllocationFailure {
public:
    OtherThreadsAllocationFailure();
    ~OtherThreadsAllocationFailure();
    OtherThreadsAllocationFailure(const OtherThreadsAllocationFailure&) = delete;
    OtherThreadsAllocationFailure& operator=(const OtherThreadsAllocationFailure&) = delete;
};
