/*
 * Replaces the global operator new and delete with malloc and free, counting each granted request
 * and failing on demand. The count and otherThreadsFail are shared by all threads, while failNext
 * and failureExempt belong to one thread each, so a test can fail its own next allocation or
 * everyone else's.
 */
#include "heap_probe.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <utility>

namespace {

std::atomic<std::size_t> allocations{0};
thread_local bool failNext = false;
std::atomic<bool> otherThreadsFail{false};
thread_local bool failureExempt = false;

}  // namespace

void* operator new(std::size_t size) {
    // The exchange disarms failNext as it reads it, so just one request fails; forced failures
    // throw before the count.
    if (std::exchange(failNext, false) || (otherThreadsFail.load() && !failureExempt))
        throw std::bad_alloc();
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would pass for exhausted memory.
    if (void* memory = std::malloc(size != 0 ? size : 1))
        return memory;
    throw std::bad_alloc();
}

// Paired with the replaced delete, as the sanitizers check, and failing as
// the plain one does.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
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

OtherThreadsAllocationFailure::OtherThreadsAllocationFailure() {
    failureExempt = true;
    otherThreadsFail = true;
}

OtherThreadsAllocationFailure::~OtherThreadsAllocationFailure() {
    otherThreadsFail = false;
    failureExempt = false;
}
