// Counts the program's heap allocations, so that a test can tell which
// operations allocate. The executable that links allocation_counter.cpp
// routes every operator new through the counter.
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
