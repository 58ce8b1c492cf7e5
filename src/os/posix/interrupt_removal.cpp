// Files removed when an interrupt ends the process. The handler may run at
// any moment on any thread, so it touches only what async-signal-safe code
// may: fixed slots whose path was written out in full before the slot was
// armed, read with lock-free atomics, and unlink().
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <mutex>
#include <string>

#include "os/files.h"
#include "os/text.h"

namespace os {
namespace {

static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the slot states");

enum SlotState : int { kFree, kFilling, kArmed };

// A writer has one temporary file at a time; a few slots leave room for
// callers on other threads.
constexpr int kSlots = 8;

struct Slot {
    std::atomic<int> state{kFree};
    char path[PATH_MAX];
};

Slot slots[kSlots];

// SIGPIPE too: a reader of standard error that goes away ends the run by it.
constexpr int kInterrupts[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE};

void RemoveArmedFiles(int signal) {
    for (Slot& slot : slots)
        if (slot.state.load(std::memory_order_acquire) == kArmed)
            unlink(slot.path);
    // The handler was reset on entry: the signal's own action ends the
    // process, once the handler returns.
    raise(signal);
}

// Only where the signal still ends the process: one that is ignored (a run
// under nohup) or handled by the program stays so.
void TakeInterrupts() {
    for (const int signal : kInterrupts) {
        struct sigaction current;
        if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
            continue;
        struct sigaction removal {};
        removal.sa_handler = RemoveArmedFiles;
        sigemptyset(&removal.sa_mask);
        for (const int other : kInterrupts) sigaddset(&removal.sa_mask, other);
        removal.sa_flags = SA_RESETHAND;
        sigaction(signal, &removal, nullptr);
    }
}

}  // namespace

RemovalTicket RemoveIfInterrupted(const wchar_t* path) {
    static std::once_flag taken;
    std::call_once(taken, TakeInterrupts);
    const std::string narrow = ToUtf8(path);
    if (narrow.size() >= PATH_MAX)
        return kNoRemoval;
    for (int ticket = 0; ticket < kSlots; ++ticket) {
        int expected = kFree;
        if (!slots[ticket].state.compare_exchange_strong(expected, kFilling, std::memory_order_acquire))
            continue;
        std::memcpy(slots[ticket].path, narrow.c_str(), narrow.size() + 1);
        slots[ticket].state.store(kArmed, std::memory_order_release);
        return ticket;
    }
    return kNoRemoval;
}

void ForgetRemoval(RemovalTicket ticket) {
    if (ticket >= 0 && ticket < kSlots)
        slots[ticket].state.store(kFree, std::memory_order_release);
}

}  // namespace os
