// The Windows program has no console whose Ctrl+C could interrupt a write,
// and a file open without sharing could not be deleted from a console
// handler's thread anyway: nothing is arranged. A console build would keep
// the paths and delete them from a SetConsoleCtrlHandler routine once its
// writer has closed them.
#include "os/os.h"

namespace os {

RemovalTicket RemoveIfInterrupted(const wchar_t*) {
    return kNoRemoval;
}

void ForgetRemoval(RemovalTicket) {}

}  // namespace os
