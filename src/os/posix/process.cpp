#include <unistd.h>

#include "os/os.h"

namespace os {

unsigned long CurrentProcessId() {
    return static_cast<unsigned long>(getpid());
}

}  // namespace os
