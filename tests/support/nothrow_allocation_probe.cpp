#include "nothrow_allocation_probe.h"

#include <atomic>
#include <new>

namespace {

// Worker threads allocate too.
std::atomic<std::size_t> largestRequest{0};
std::atomic<std::size_t> requestLimit{static_cast<std::size_t>(-1)};

}  // namespace

// Granted memory comes from the ordinary array new, so that the ordinary
// array delete (and a sanitizer's pairing check) matches it.
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    std::size_t largest = largestRequest.load();
    while (size > largest && !largestRequest.compare_exchange_weak(largest, size)) {
    }
    if (size > requestLimit)
        return nullptr;
    try {
        return ::operator new[](size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

NothrowAllocationProbe::NothrowAllocationProbe(std::size_t limit) {
    largestRequest = 0;
    requestLimit = limit;
}

NothrowAllocationProbe::~NothrowAllocationProbe() {
    requestLimit = static_cast<std::size_t>(-1);
}

std::size_t NothrowAllocationProbe::Largest() const {
    return largestRequest;
}
