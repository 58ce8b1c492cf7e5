// A fixed set of worker threads fed through a bounded queue: the thread that
// submits is held back while the queue is full, so what waits for a worker
// (and the memory it holds) stays bounded.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

class WorkerPool {
public:
    // `workers` threads (at least one); at most `queueLimit` tasks (at least
    // one) wait for a worker at any time.
    WorkerPool(int workers, std::size_t queueLimit);
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;
    // Lets every submitted task finish, then ends the threads. An exception
    // that no Wait collected is dropped.
    ~WorkerPool();

    // Queues a task; blocks while the queue is full.
    void Submit(std::function<void()> task);

    // Returns once every task submitted so far has finished. Rethrows the
    // first exception a task threw since the last Wait (the others are
    // dropped), after all of them have finished.
    void Wait();

    // Run on the submitting thread every few hundredths of a second while
    // Submit or Wait waits (a window keeps repainting there); none by default.
    void SetWhileWaiting(std::function<void()> callback) { whileWaiting = std::move(callback); }

private:
    void Work();
    void WaitForRoomOrIdle(std::unique_lock<std::mutex>& lock, const std::function<bool()>& ready);

    std::mutex mutex;
    std::condition_variable taskQueued;    // workers wait for work or the end
    std::condition_variable roomOrIdle;    // submitters wait for room, Wait for idleness
    std::deque<std::function<void()>> queue;
    const std::size_t queueLimit;
    std::size_t running = 0;
    bool ending = false;
    std::exception_ptr failure;
    std::vector<std::thread> threads;
    std::function<void()> whileWaiting;
};
