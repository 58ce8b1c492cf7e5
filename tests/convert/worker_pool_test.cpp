// The pool behind the conversion: every task runs once, Wait means done, the
// queue holds back the submitter, and a task's exception reaches Wait.
#include "pack/worker_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

TEST(WorkerPool, RunsEveryTaskOnceBeforeWaitReturns) {
    for (const int workers : {1, 2, 5}) {
        WorkerPool pool(workers, 2);
        std::vector<int> runs(200, 0);
        for (std::size_t i = 0; i < runs.size(); ++i)
            pool.Submit([&runs, i] { ++runs[i]; });
        pool.Wait();
        EXPECT_EQ(std::vector<int>(runs.size(), 1), runs) << workers << " workers";
        // The pool can be used again after a Wait.
        pool.Submit([&runs] { ++runs[0]; });
        pool.Wait();
        EXPECT_EQ(2, runs[0]);
    }
}

TEST(WorkerPool, DestructionFinishesTheQueuedTasks) {
    std::atomic<int> done{0};
    {
        WorkerPool pool(2, 8);
        for (int i = 0; i < 8; ++i)
            pool.Submit([&done] {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                ++done;
            });
    }
    EXPECT_EQ(8, done.load());
}

// A gate that holds the workers until it opens.
class Gate {
public:
    void Pass() {
        std::unique_lock<std::mutex> lock(mutex);
        ++waiting;
        changed.notify_all();
        changed.wait(lock, [this] { return open; });
    }
    void WaitForWaiting(int count) {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [&] { return waiting >= count; });
    }
    void Open() {
        std::lock_guard<std::mutex> lock(mutex);
        open = true;
        changed.notify_all();
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    int waiting = 0;
    bool open = false;
};

TEST(WorkerPool, SubmitWaitsWhileTheQueueIsFull) {
    constexpr int kWorkers = 2;
    constexpr std::size_t kQueue = 3;
    Gate gate;
    WorkerPool pool(kWorkers, kQueue);
    for (int i = 0; i < kWorkers; ++i)
        pool.Submit([&gate] { gate.Pass(); });
    gate.WaitForWaiting(kWorkers);  // both workers are busy
    for (std::size_t i = 0; i < kQueue; ++i)
        pool.Submit([] {});  // these fit into the queue

    std::atomic<bool> submitted{false};
    std::thread submitter([&] {
        pool.Submit([] {});
        submitted = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(submitted.load()) << "a task went past the full queue";
    gate.Open();
    submitter.join();
    EXPECT_TRUE(submitted.load());
    pool.Wait();
}

TEST(WorkerPool, WaitRethrowsTheFirstExceptionAfterEveryTaskFinished) {
    WorkerPool pool(3, 3);
    std::atomic<int> done{0};
    for (int i = 0; i < 30; ++i)
        pool.Submit([&done, i] {
            ++done;
            if (i == 4)
                throw std::runtime_error("task failed");
        });
    EXPECT_THROW(pool.Wait(), std::runtime_error);
    EXPECT_EQ(30, done.load());
    pool.Wait();  // collected: the next Wait has nothing to report
}

// A task that cannot finish before the waiting thread has run its callback
// three times: Submit (the queue full) and Wait return only because they run
// it while they wait, on the waiting thread.
TEST(WorkerPool, WaitsRunTheirCallbackOnTheWaitingThread) {
    WorkerPool pool(1, 1);
    std::atomic<int> calls{0};
    std::atomic<bool> elsewhere{false};
    const std::thread::id waiting = std::this_thread::get_id();
    pool.SetWhileWaiting([&] {
        ++calls;
        if (std::this_thread::get_id() != waiting)
            elsewhere = true;
    });
    auto needsCalls = [&calls](int count) {
        return [&calls, count] {
            while (calls < count)
                std::this_thread::yield();
        };
    };
    pool.Submit(needsCalls(3));  // taken by the worker
    pool.Submit(needsCalls(3));  // waits in the queue
    pool.Submit(needsCalls(6));  // waits for room
    EXPECT_GE(calls.load(), 3);
    pool.Wait();
    EXPECT_GE(calls.load(), 6);
    EXPECT_FALSE(elsewhere);
}

}  // namespace
