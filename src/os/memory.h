// How the heap hands out large blocks, and the limits set on the memory the
// process may take.
#pragma once

#include <vector>

namespace os {

// Makes the heap give every large block pages of its own, returned to the
// system when the block is freed. A conversion keeps one output buffer per
// image of which the stream fills only a part: carved from a freed block, the
// whole buffer would stay resident. Called before a conversion; idempotent.
void KeepLargeBlocksApart();

// A limit set on this process's memory, under the system's name for it.
struct MemoryLimit {
    const char* name;
    unsigned long long bytes;
};

// The limits set on this process's memory (natively the address space and
// the data segment, RLIMIT_AS and RLIMIT_DATA), the tightest first; none
// where none is set, and on Windows.
std::vector<MemoryLimit> MemoryLimits();

}  // namespace os
