// Keeps the calling thread, and every thread and process it starts while the
// object lives, on the first `count` of the processors it may use (those that
// taskset gave it, say), so that a run on n jobs gets n processors, as the
// Windows programs' runs in scripts/bench.sh do.
#pragma once

#include <sched.h>

class FirstProcessors {
public:
    explicit FirstProcessors(int count);
    ~FirstProcessors();
    FirstProcessors(const FirstProcessors&) = delete;
    FirstProcessors& operator=(const FirstProcessors&) = delete;

private:
    cpu_set_t usable;
};
