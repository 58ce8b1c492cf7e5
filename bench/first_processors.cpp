/*
 * Narrows the calling thread's affinity mask in the constructor and puts the saved mask back in
 * the destructor.
 */
#include "bench/first_processors.h"

#include <cstdio>
#include <cstdlib>

// A bench that cannot place its runs would measure something else: it stops.
FirstProcessors::FirstProcessors(int count) {
    CPU_ZERO(&usable);
    cpu_set_t first;
    CPU_ZERO(&first);
    if (sched_getaffinity(0, sizeof usable, &usable) == 0) {
        // With processors 2, 3 and 5 usable, a count of 2 takes 2 and 3; a count above three takes
        // them all.
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < count; ++cpu)
            if (CPU_ISSET(cpu, &usable)) {
                CPU_SET(cpu, &first);
                ++taken;
            }
        if (sched_setaffinity(0, sizeof first, &first) == 0)
            return;
    }
    std::perror("bench: cannot keep the runs on their processors");
    std::exit(1);
}

FirstProcessors::~FirstProcessors() {
    sched_setaffinity(0, sizeof usable, &usable);
}
