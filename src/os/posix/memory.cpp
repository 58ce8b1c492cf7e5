#include <cstdlib>  // defines __GLIBC__ on glibc

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <sys/resource.h>

#include <algorithm>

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

std::vector<MemoryLimit> MemoryLimits() {
    std::vector<MemoryLimit> limits;
    const struct {
        const char* name;
        int resource;
    } kinds[] = {{"RLIMIT_AS", RLIMIT_AS}, {"RLIMIT_DATA", RLIMIT_DATA}};
    for (const auto& kind : kinds) {
        rlimit limit{};
        if (getrlimit(kind.resource, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
            limits.push_back({kind.name, static_cast<unsigned long long>(limit.rlim_cur)});
    }
    std::stable_sort(limits.begin(), limits.end(),
                     [](const MemoryLimit& a, const MemoryLimit& b) { return a.bytes < b.bytes; });
    return limits;
}

}  // namespace os
