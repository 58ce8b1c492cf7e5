#include "base/worker_pool.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace {

// How often a waiting submitter runs its callback: often enough for a window
// to repaint smoothly.
constexpr std::chrono::milliseconds kWhileWaitingPeriod{30};

}  // namespace

WorkerPool::WorkerPool(int workers, std::size_t queueLimit, const ThreadStarter& startThread)
    : queueLimit(std::max<std::size_t>(queueLimit, 1)) {
    const int threadCount = std::max(workers, 1);
    threads.reserve(static_cast<std::size_t>(threadCount));
    for (int i = 0; i < threadCount; ++i) {
        // Whatever keeps a thread from starting (std::system_error under a
        // process limit, std::bad_alloc), the pool goes on with those that
        // started: nothing leaves the constructor with threads running.
        try {
            const std::size_t worker = threads.size();
            threads.push_back(startThread([this, worker] { Work(worker); }));
        } catch (...) {
            break;
        }
    }
}

WorkerPool::~WorkerPool() {
    {
        std::unique_lock<os::Lock> lock(mutex);
        roomOrIdle.wait(lock, [this] { return queue.empty() && running == 0; });
        ending = true;
    }
    taskQueued.notify_all();
    for (std::thread& thread : threads)
        thread.join();
}

std::thread WorkerPool::StartThread(std::function<void()> work) {
    return std::thread(std::move(work));
}

void WorkerPool::Submit(Task task) {
    if (threads.empty()) {
        Run(task, 0);
        return;
    }
    {
        std::unique_lock<os::Lock> lock(mutex);
        WaitForRoomOrIdle(lock, [this] { return queue.size() < queueLimit; });
        queue.push_back(std::move(task));
    }
    taskQueued.notify_one();
}

void WorkerPool::NoMoreTasks(std::function<void(std::size_t worker)> act) {
    {
        const std::lock_guard<os::Lock> lock(mutex);
        closed = true;
        lastAct = std::move(act);
    }
    taskQueued.notify_all();
}

void WorkerPool::Wait() {
    std::unique_lock<os::Lock> lock(mutex);
    WaitForRoomOrIdle(lock, [this] { return queue.empty() && running == 0; });
    if (failure)
        std::rethrow_exception(std::exchange(failure, nullptr));
}

void WorkerPool::WaitUntil(const std::function<bool()>& ready) {
    std::unique_lock<os::Lock> lock(mutex);
    // Counted while it waits, also should the while-waiting callback throw.
    struct Counted {
        std::unique_lock<os::Lock>& lock;
        std::size_t& waiters;
        ~Counted() {
            if (!lock.owns_lock())
                lock.lock();
            --waiters;
        }
    } counted{lock, ++untilWaiters};
    WaitForRoomOrIdle(lock, ready);
}

void WorkerPool::WaitForRoomOrIdle(std::unique_lock<os::Lock>& lock,
                                   const std::function<bool()>& ready) {
    if (!whileWaiting) {
        roomOrIdle.wait(lock, ready);
        return;
    }
    while (!roomOrIdle.wait_for(lock, kWhileWaitingPeriod, ready)) {
        lock.unlock();
        whileWaiting();
        lock.lock();
    }
}

// Runs `task` outside the lock and keeps its exception for Wait.
void WorkerPool::Run(Task& task, std::size_t worker) {
    std::exception_ptr thrown;
    try {
        task(worker);
    } catch (...) {
        thrown = std::current_exception();
    }
    task = nullptr;  // what the task held goes before the next one starts
    std::lock_guard<os::Lock> lock(mutex);
    if (thrown && !failure)
        failure = thrown;
}

void WorkerPool::Work(std::size_t worker) {
    std::unique_lock<os::Lock> lock(mutex);
    for (;;) {
        taskQueued.wait(lock, [this] { return ending || closed || !queue.empty(); });
        if (queue.empty()) {
            // Nothing is left to do, nor will be.
            const std::function<void(std::size_t)> act = lastAct;
            lock.unlock();
            if (act)
                act(worker);
            return;
        }
        Task task = std::move(queue.front());
        queue.pop_front();
        ++running;
        lock.unlock();
        // A queue slot is free: a submitter may go on.
        roomOrIdle.notify_all();
        Run(task, worker);
        lock.lock();
        --running;
        // Idleness, or whatever a WaitUntil waits for: a wake-up for nothing
        // would cost the woken thread a processor.
        if ((queue.empty() && running == 0) || untilWaiters > 0)
            roomOrIdle.notify_all();
    }
}
