#include "os/memory.h"

namespace os {

// The Windows heap already gives large blocks regions of their own.
void KeepLargeBlocksApart() {}

std::vector<MemoryLimit> MemoryLimits() {
    return {};
}

}  // namespace os
