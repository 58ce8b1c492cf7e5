// The handler may run at any moment on any thread, so it touches only what
// async-signal-safe code may: fixed slots whose path was written out in full
// before the slot was armed, lock-free atomics, and unlink(). A name change
// and a handler meet as in Dekker's lock: the writer marks its slot as
// changing and then looks whether the process is ending; the handler says
// that it is ending and then looks at the slots. One of them always sees the
// other, so no file is created behind a handler's back, and no name is
// removed that the process no longer holds.
#include "os/posix/interrupt_removal.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <mutex>
#include <string>

namespace os {
namespace {

static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the slot states");

enum SlotState : int { kFree, kFilling, kIdle, kChanging, kArmed };

// A writer has one temporary file at a time; a few slots leave room for
// callers on other threads.
constexpr int kSlots = 16;

struct Slot {
    std::atomic<int> state{kFree};
    char path[PATH_MAX];
};

Slot slots[kSlots];
std::atomic<bool> ending{false};

// Every signal that may be caught and whose default ends the process. The
// faults among them too: a crash is no reason to leave a file behind, and
// the signal raised again still dumps its core.
const int kTerminating[] = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE,  SIGUSR1, SIGSEGV,
    SIGUSR2, SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGIO
    SIGIO,
#endif
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

sigset_t TerminatingSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : kTerminating) sigaddset(&set, signal);
#ifdef SIGRTMIN
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) sigaddset(&set, signal);
#endif
    return set;
}

void RemoveArmedFiles(int signal) {
    ending.store(true);
    for (Slot& slot : slots) {
        int state;
        while ((state = slot.state.load()) == kChanging) {
            // The thread changing the name holds these signals off and
            // finishes the change on its own.
        }
        if (state == kArmed)
            unlink(slot.path);
    }
    // The handler was reset on entry and the signal is held until it
    // returns: then the signal's own action ends the process.
    raise(signal);
}

// Only where the signal still ends the process: one that is ignored (a run
// under nohup) or handled by the program stays so.
void TakeSignal(int signal, const sigset_t& all) {
    struct sigaction current;
    if (sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
        return;
    struct sigaction removal {};
    removal.sa_handler = RemoveArmedFiles;
    removal.sa_mask = all;
    removal.sa_flags = SA_RESETHAND;
    sigaction(signal, &removal, nullptr);
}

void TakeSignals() {
    const sigset_t all = TerminatingSet();
    for (int signal = 1; signal < NSIG; ++signal)
        if (sigismember(&all, signal) == 1)
            TakeSignal(signal, all);
}

}  // namespace

int ReserveRemoval(const std::string& path) {
    static std::once_flag taken;
    std::call_once(taken, TakeSignals);
    if (path.size() >= PATH_MAX)
        return -1;
    for (int slot = 0; slot < kSlots; ++slot) {
        int expected = kFree;
        if (!slots[slot].state.compare_exchange_strong(expected, kFilling))
            continue;
        std::memcpy(slots[slot].path, path.c_str(), path.size() + 1);
        slots[slot].state.store(kIdle);
        return slot;
    }
    return -1;
}

void RenameRemoval(int slot, const std::string& path) {
    if (slot >= 0 && path.size() < PATH_MAX)
        std::memcpy(slots[slot].path, path.c_str(), path.size() + 1);
}

void ReleaseRemoval(int slot) {
    if (slot >= 0)
        slots[slot].state.store(kFree);
}

NameChange::NameChange(int slot) : slot(slot) {
    const sigset_t all = TerminatingSet();
    pthread_sigmask(SIG_BLOCK, &all, &previous);
    if (slot < 0)
        return;
    slots[slot].state.store(kChanging);
    if (ending.load()) {
        // A handler has begun and may have passed this slot: the name must
        // not change now. The handler's thread ends the process.
        slots[slot].state.store(kIdle);
        for (;;) pause();
    }
}

NameChange::~NameChange() {
    if (slot >= 0)
        slots[slot].state.store(armed ? kArmed : kIdle);
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

}  // namespace os
