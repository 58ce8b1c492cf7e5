// A fixed set of worker threads fed through a bounded queue: the thread that
// submits is held back while the queue is full, so what waits for a worker
// (and the memory it holds) stays bounded. Threads the system refuses (a
// process limit, say) are done without: with none at all, the submitting
// thread runs each task itself. Each task is told which worker runs it, so
// that per-worker state (a compressor) can live in objects its caller owns.
#pragma once

#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "os/threads.h"

class WorkerPool {
public:
    // Starts a thread that runs `work`; throws, as std::thread does, when no
    // thread can be started.
    using ThreadStarter = std::function<std::thread(std::function<void()> work)>;
    // A task, given the number of the worker that runs it: 0 to
    // ThreadCount() - 1, or 0 on the submitting thread when the pool has no
    // thread. No two tasks run at the same time with one number.
    using Task = std::function<void(std::size_t worker)>;

    // Up to `workers` threads (at least one is tried), as many as
    // `startThread` gives; at most `queueLimit` tasks (at least one) wait for
    // a worker at any time.
    WorkerPool(int workers, std::size_t queueLimit, const ThreadStarter& startThread = StartThread);
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;
    // Lets every submitted task finish, then ends the threads. An exception
    // that no Wait collected is dropped.
    ~WorkerPool();

    // Queues a task; blocks while the queue is full. Without threads the
    // task runs here and now.
    void Submit(Task task);

    // Returns once every task submitted so far has finished. Rethrows the
    // first exception a task threw since the last Wait (the others are
    // dropped), after all of them have finished.
    void Wait();

    // Returns once `ready` holds. It is asked under the pool's lock as the
    // wait begins and again whenever a task finishes, so what it reads must
    // be set by a task before the task returns.
    void WaitUntil(const std::function<bool()>& ready);

    // No task is submitted after this call: each worker ends as soon as the
    // queue holds nothing for it, instead of waiting for the pool's end, and
    // runs `lastAct` with its number on its thread as it ends (where its
    // per-worker state can go while others still work). Under Wine a
    // thread's end takes the loader's lock, so the ends are spread over the
    // last tasks instead of following them one by one.
    void NoMoreTasks(std::function<void(std::size_t worker)> lastAct);

    // Run on the submitting thread every few hundredths of a second while
    // Submit or Wait waits (a window keeps repainting there); none by default.
    void SetWhileWaiting(std::function<void()> callback) { whileWaiting = std::move(callback); }

    // The threads that could be started.
    std::size_t ThreadCount() const { return threads.size(); }
    // How many worker numbers tasks are given: ThreadCount(), at least 1.
    std::size_t WorkerCount() const { return threads.empty() ? 1 : threads.size(); }

private:
    static std::thread StartThread(std::function<void()> work);
    void Work(std::size_t worker);
    void WaitForRoomOrIdle(std::unique_lock<os::Lock>& lock, const std::function<bool()>& ready);
    void Run(Task& task, std::size_t worker);

    os::Lock mutex;
    os::Condition taskQueued;    // workers wait for work or the end
    os::Condition roomOrIdle;    // submitters wait for room, Wait for idleness
    std::deque<Task> queue;
    const std::size_t queueLimit;
    std::size_t running = 0;
    std::size_t untilWaiters = 0;  // threads in WaitUntil
    bool ending = false;
    bool closed = false;  // no task is to come
    std::function<void(std::size_t worker)> lastAct;
    std::exception_ptr failure;
    std::vector<std::thread> threads;
    std::function<void()> whileWaiting;
};
