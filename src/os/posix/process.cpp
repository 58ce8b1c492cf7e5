/*
 * Gives the calling process's id, widened from pid_t to unsigned long.
 */
#include <unistd.h>

#include "os/process.h"

namespace os {

unsigned long CurrentProcessId() {
    return static_cast<unsigned long>(getpid());
}

}  // namespace os
