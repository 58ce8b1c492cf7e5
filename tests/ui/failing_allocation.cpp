/*
 * Replaces the global operator new and delete with malloc and free, plus a one-shot flag per
 * thread that turns one allocation into a std::bad_alloc.
 */
#include "failing_allocation.h"

#include <cstdlib>
#include <new>
#include <utility>

namespace {

thread_local bool failNext = false;

}  // namespace

void FailNextAllocation() {
    failNext = true;
}

void* operator new(std::size_t size) {
    // Cleared before the throw, so allocations made while handling the failure succeed.
    if (std::exchange(failNext, false))
        throw std::bad_alloc();
    if (void* memory = std::malloc(size != 0 ? size : 1))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
