// The reader asks for its blocks with nothrow array new; the test executable
// replaces that one allocation function, so that a test can see the largest
// request and make requests above a limit fail.
#pragma once

#include <cstddef>

class NothrowAllocationProbe {
public:
    // Requests above `limit` bytes fail while the probe lives.
    explicit NothrowAllocationProbe(std::size_t limit = static_cast<std::size_t>(-1));
    ~NothrowAllocationProbe();
    NothrowAllocationProbe(const NothrowAllocationProbe&) = delete;
    NothrowAllocationProbe& operator=(const NothrowAllocationProbe&) = delete;

    // The largest request made since construction, granted or not.
    std::size_t Largest() const;
};
