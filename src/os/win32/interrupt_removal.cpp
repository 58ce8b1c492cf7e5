// Windows runs the control routine on a thread of its own while the writer
// goes on, so a lock keeps it out of a name change. The window program
// installs the same routine: a process without a console is sent no control
// event, so there it never runs.
#include "os/win32/interrupt_removal.h"

#include <mutex>

#include "os/win32/windows_api.h"

namespace os {
namespace {

std::mutex changing;

BOOL WINAPI EndBetweenNameChanges(DWORD) {
    // Kept locked until the process ends: no name changes behind the
    // routine's back.
    changing.lock();
    // Ended as the system's own routine ends a console program on these
    // events (Wine's exits with 0, which would pass for success).
    ExitProcess(STATUS_CONTROL_C_EXIT);
}

}  // namespace

NameChange::NameChange() {
    static std::once_flag taken;
    std::call_once(taken, [] { SetConsoleCtrlHandler(EndBetweenNameChanges, TRUE); });
    hold = std::unique_lock<std::mutex>(changing);
}

}  // namespace os
