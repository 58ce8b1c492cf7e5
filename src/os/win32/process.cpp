/*
 * Gives callers the id Windows assigned to the running process.
 */
#include "os/process.h"
#include "os/win32/windows_api.h"

namespace os {

unsigned long CurrentProcessId() {
    return GetCurrentProcessId();
}

}  // namespace os
