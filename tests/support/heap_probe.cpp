/*
 * Replaces the global operator new and delete with malloc and free; the request counter is shared
 * by all threads, while an armed failure is per thread.
 */
#include "heap_probe.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <utility>

namespace {

std::atomic<std::size_t> allocations{0};
thread_local bool failNext = false;

}  // namespace

void* operator new(std::size_t size) {
    // The exchange disarms the failure as it reads it, so it strikes once.
    if (std::exchange(failNext, false))
        throw std::bad_alloc();
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which here would look like exhausted memory.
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

AllocationCounter::AllocationCounter() : start(allocations.load()) {}

std::size_t AllocationCounter::Count() const {
    return allocations.load() - start;
}

void FailNextAllocation() {
    failNext = true;
}
