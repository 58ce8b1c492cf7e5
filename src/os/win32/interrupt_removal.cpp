// Files removed when Ctrl+C, Ctrl+Break or closing the console ends the
// process. Windows runs the control routine on a thread of its own while the
// writer goes on, so a lock guards the paths; the writer's handle shares
// deletion (CreateNewFile), so the file is deleted while still open and goes
// when that handle closes, at the latest as the process ends.
// The window program installs the same routine: a process without a console
// is sent no control event, so there it never runs.
#include <mutex>
#include <string>

#include "os/files.h"
#include "os/win32/windows_api.h"

namespace os {
namespace {

// A writer has one temporary file at a time; a few slots leave room for
// callers on other threads. An empty path is a free slot.
constexpr int kSlots = 8;

std::mutex slotsLock;
std::wstring slots[kSlots];

BOOL WINAPI RemoveArmedFiles(DWORD) {
    // Kept locked until the process ends: no file is armed or forgotten
    // behind the routine's back.
    slotsLock.lock();
    for (const std::wstring& path : slots)
        if (!path.empty())
            DeleteFileW(path.c_str());
    // Ended as the system's own routine ends a console program on these
    // events (Wine's exits with 0, which would pass for success).
    ExitProcess(STATUS_CONTROL_C_EXIT);
}

}  // namespace

RemovalTicket RemoveIfInterrupted(const wchar_t* path) {
    static std::once_flag taken;
    std::call_once(taken, [] { SetConsoleCtrlHandler(RemoveArmedFiles, TRUE); });
    const std::lock_guard<std::mutex> hold(slotsLock);
    for (int ticket = 0; ticket < kSlots; ++ticket) {
        if (!slots[ticket].empty())
            continue;
        slots[ticket] = path;
        return ticket;
    }
    return kNoRemoval;
}

void ForgetRemoval(RemovalTicket ticket) {
    if (ticket < 0 || ticket >= kSlots)
        return;
    const std::lock_guard<std::mutex> hold(slotsLock);
    slots[ticket].clear();
}

}  // namespace os
