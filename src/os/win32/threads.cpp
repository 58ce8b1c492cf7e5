#include "os/threads.h"
#include "os/win32/windows_api.h"

namespace os {

namespace {

// Both start as a zero pointer (SRWLOCK_INIT, CONDITION_VARIABLE_INIT), which
// is what the members are.
static_assert(sizeof(SRWLOCK) == sizeof(void*) && sizeof(CONDITION_VARIABLE) == sizeof(void*));

PSRWLOCK SlimLock(void*& state) { return reinterpret_cast<PSRWLOCK>(&state); }
PCONDITION_VARIABLE Variable(void*& state) { return reinterpret_cast<PCONDITION_VARIABLE>(&state); }

}  // namespace

void Lock::lock() { AcquireSRWLockExclusive(SlimLock(state)); }

void Lock::unlock() { ReleaseSRWLockExclusive(SlimLock(state)); }

void Condition::Sleep(std::unique_lock<Lock>& lock, const std::chrono::milliseconds* period) {
    const DWORD milliseconds = period ? static_cast<DWORD>(period->count()) : INFINITE;
    // A timeout or an early wake-up alike: the caller asks again.
    SleepConditionVariableSRW(Variable(state), SlimLock(lock.mutex()->state), milliseconds, 0);
}

void Condition::notify_one() { WakeConditionVariable(Variable(state)); }

void Condition::notify_all() { WakeAllConditionVariable(Variable(state)); }

}  // namespace os
