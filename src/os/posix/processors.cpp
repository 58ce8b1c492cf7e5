#include <sched.h>

#include "os/processors.h"

namespace os {

int UsableProcessorCount() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // Fails only on machines with more processors than a cpu_set_t holds;
    // one worker is slow there, never wrong.
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    const int count = CPU_COUNT(&set);
    return count > 0 ? count : 1;
}

}  // namespace os
