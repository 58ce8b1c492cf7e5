// How the heap hands out large blocks, and the limits set on the memory the
// process may take.
#pragma once

#include <vector>

namespace os {

// Makes the heap give every large block pages of its own, returned to the
// system when the block is freed: a conversion's reading blocks, deflate
// buffers and compressed blocks (up to a megabyte) come and go on many
// threads, and from the threads' heaps their memory is not given back at
// once. Measured natively on the bench's two skins at 15 jobs: a peak 0.5 to
// 3.5 % lower, the rendered skin packed 8 to 11 % sooner, the noisy one as
// fast; at 1 and 4 jobs no difference. Called before a conversion, and
// before a comparison on workers, whose drawings come and go the same way;
// idempotent.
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
