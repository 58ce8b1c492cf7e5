// The lock and the condition that worker threads wait on.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace os {

// The lock and the condition that a conversion's threads wait on, used as
// std::mutex and std::condition_variable are. On Windows they are the
// system's slim lock and condition variable, which wait within the process
// (under Wine, on a futex): the C++ library's wait on kernel objects, each
// wait and wake a round trip to the Wine server, which has to find a
// processor among the busy workers.
#ifdef _WIN32
class Lock {
public:
    constexpr Lock() = default;
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;
    void lock();
    void unlock();

private:
    friend class Condition;
    void* state = nullptr;  // an SRWLOCK
};

class Condition {
public:
    constexpr Condition() = default;
    Condition(const Condition&) = delete;
    Condition& operator=(const Condition&) = delete;

    template <class Ready>
    void wait(std::unique_lock<Lock>& lock, Ready ready) {
        while (!ready())
            Sleep(lock, nullptr);
    }
    // Waits at most `period` in all; returns what `ready` says last.
    template <class Ready>
    bool wait_for(std::unique_lock<Lock>& lock, std::chrono::milliseconds period, Ready ready) {
        const auto end = std::chrono::steady_clock::now() + period;
        while (!ready()) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(
                end - std::chrono::steady_clock::now());
            if (left <= std::chrono::milliseconds::zero())
                return ready();
            Sleep(lock, &left);
        }
        return true;
    }
    void notify_one();
    void notify_all();

private:
    // Releases the lock while it sleeps, until woken (or not: the callers
    // ask again) or `period` has passed; without a period, until woken.
    void Sleep(std::unique_lock<Lock>& lock, const std::chrono::milliseconds* period);

    void* state = nullptr;  // a CONDITION_VARIABLE
};
#else
using Lock = std::mutex;
using Condition = std::condition_variable;
#endif

}  // namespace os
