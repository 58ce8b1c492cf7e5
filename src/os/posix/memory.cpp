#include <cstdlib>  // defines __GLIBC__ on glibc

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "os/memory.h"

namespace os {

void KeepLargeBlocksApart() {
#ifdef __GLIBC__
    // glibc's default threshold (128 KiB) rises to the size of each large
    // block freed, after which such blocks come from the shared heap; a fixed
    // threshold keeps them mapped apart.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

}  // namespace os
