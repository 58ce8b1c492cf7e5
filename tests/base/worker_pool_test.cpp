// The pool behind the conversion: every task runs once, Wait means done, the
// queue holds back the submitter, a task's exception reaches Wait, workers
// told that no task is to come end by themselves, and a system that gives
// fewer threads than asked leaves a working pool.
#include "base/worker_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <numeric>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <grp.h>
#include <pwd.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

TEST(WorkerPool, RunsEveryTaskOnceBeforeWaitReturns) {
    for (const int workers : {1, 2, 5}) {
        WorkerPool pool(workers, 2);
        std::vector<int> runs(200, 0);
        for (std::size_t i = 0; i < runs.size(); ++i)
            pool.Submit([&runs, i](std::size_t) { ++runs[i]; });
        pool.Wait();
        EXPECT_EQ(std::vector<int>(runs.size(), 1), runs) << workers << " workers";
        // The pool can be used again after a Wait.
        pool.Submit([&runs](std::size_t) { ++runs[0]; });
        pool.Wait();
        EXPECT_EQ(2, runs[0]);
    }
}

TEST(WorkerPool, DestructionFinishesTheQueuedTasks) {
    std::atomic<int> done{0};
    {
        WorkerPool pool(2, 8);
        for (int i = 0; i < 8; ++i)
            pool.Submit([&done](std::size_t) {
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

// Told that no task is to come, the workers end without waiting for the
// pool's end: each once, after the tasks it took (the queued ones too), each
// running the last act with its own number on its own thread.
TEST(WorkerPool, WorkersEndOnceNoTaskIsToCome) {
    constexpr std::size_t kWorkers = 4;
    WorkerPool pool(kWorkers, 8);
    ASSERT_EQ(kWorkers, pool.ThreadCount());
    Gate gate;
    std::mutex mutex;
    std::vector<int> tasksOf(kWorkers, 0);
    std::vector<std::thread::id> threadOf(kWorkers);
    for (int i = 0; i < 12; ++i)
        pool.Submit([&](std::size_t worker) {
            gate.Pass();
            const std::lock_guard<std::mutex> lock(mutex);
            ++tasksOf[worker];
            threadOf[worker] = std::this_thread::get_id();
        });
    gate.WaitForWaiting(static_cast<int>(kWorkers));
    std::condition_variable changed;
    std::vector<int> endings(kWorkers, 0), tasksAtEnd(kWorkers, -1);
    std::vector<bool> onItsThread(kWorkers, false);
    pool.NoMoreTasks([&](std::size_t worker) {
        const std::lock_guard<std::mutex> lock(mutex);
        ++endings[worker];
        tasksAtEnd[worker] = tasksOf[worker];
        onItsThread[worker] = threadOf[worker] == std::this_thread::get_id();
        changed.notify_all();
    });
    {
        const std::lock_guard<std::mutex> lock(mutex);
        EXPECT_EQ(std::vector<int>(kWorkers, 0), endings) << "no worker ends while tasks wait for it";
    }
    gate.Open();
    std::unique_lock<std::mutex> lock(mutex);
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(30), [&] {
        return std::count(endings.begin(), endings.end(), 0) == 0;
    })) << "the workers end before the pool does";
    EXPECT_EQ(std::vector<int>(kWorkers, 1), endings);
    EXPECT_EQ(tasksOf, tasksAtEnd) << "no task runs on a worker after its end";
    EXPECT_EQ(12, std::accumulate(tasksOf.begin(), tasksOf.end(), 0));
    EXPECT_EQ(std::vector<bool>(kWorkers, true), onItsThread);
}

TEST(WorkerPool, SubmitWaitsWhileTheQueueIsFull) {
    constexpr int kWorkers = 2;
    constexpr std::size_t kQueue = 3;
    Gate gate;
    WorkerPool pool(kWorkers, kQueue);
    for (int i = 0; i < kWorkers; ++i)
        pool.Submit([&gate](std::size_t) { gate.Pass(); });
    gate.WaitForWaiting(kWorkers);  // both workers are busy
    for (std::size_t i = 0; i < kQueue; ++i)
        pool.Submit([](std::size_t) {});  // these fit into the queue

    std::atomic<bool> submitted{false};
    std::thread submitter([&] {
        pool.Submit([](std::size_t) {});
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
        pool.Submit([&done, i](std::size_t) {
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
        return [&calls, count](std::size_t) {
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

// WaitUntil returns as soon as what it waits for holds, while other tasks
// still run, and runs the callback meanwhile.
TEST(WorkerPool, WaitUntilReturnsOnceItsConditionHolds) {
    WorkerPool pool(2, 2);
    std::atomic<int> calls{0};
    pool.SetWhileWaiting([&calls] { ++calls; });
    Gate gate;
    std::atomic<bool> quickDone{false};
    pool.Submit([&gate](std::size_t) { gate.Pass(); });  // holds one worker
    pool.Submit([&quickDone](std::size_t) {
        std::this_thread::sleep_for(std::chrono::milliseconds(80));
        quickDone = true;
    });
    pool.WaitUntil([&quickDone] { return quickDone.load(); });
    EXPECT_TRUE(quickDone.load());
    EXPECT_GE(calls.load(), 1);
    gate.WaitForWaiting(1);  // the held task still runs
    gate.Open();
    pool.Wait();
}

// Starts `allowed` threads, then refuses as std::thread does under a process
// limit.
WorkerPool::ThreadStarter StarterRefusingAfter(int allowed) {
    auto started = std::make_shared<std::atomic<int>>(0);
    return [started, allowed](std::function<void()> work) {
        if (started->fetch_add(1) >= allowed)
            throw std::system_error(
                std::make_error_code(std::errc::resource_unavailable_try_again));
        return std::thread(std::move(work));
    };
}

TEST(WorkerPool, GoesOnWithTheThreadsTheSystemGives) {
    struct Row {
        int workers;
        int allowed;
        std::size_t threads;
    };
    for (const Row& row : {Row{8, 0, 0}, Row{8, 1, 1}, Row{8, 3, 3}, Row{1, 0, 0}, Row{4, 9, 4}}) {
        WorkerPool pool(row.workers, 2, StarterRefusingAfter(row.allowed));
        EXPECT_EQ(row.threads, pool.ThreadCount()) << row.workers << " of " << row.allowed;
        std::vector<int> runs(100, 0);
        for (std::size_t i = 0; i < runs.size(); ++i)
            pool.Submit([&runs, i](std::size_t) { ++runs[i]; });
        pool.Wait();
        EXPECT_EQ(std::vector<int>(runs.size(), 1), runs) << row.workers << " of " << row.allowed;
        pool.Submit([](std::size_t) { throw std::runtime_error("task failed"); });
        pool.Submit([&runs](std::size_t) { ++runs[0]; });
        EXPECT_THROW(pool.Wait(), std::runtime_error) << row.workers << " of " << row.allowed;
        EXPECT_EQ(2, runs[0]);
    }
}

TEST(WorkerPool, WithoutThreadsTheSubmitterRunsEachTask) {
    WorkerPool pool(4, 1, StarterRefusingAfter(0));
    std::thread::id ranOn;
    pool.Submit([&ranOn](std::size_t) { ranOn = std::this_thread::get_id(); });
    EXPECT_EQ(std::this_thread::get_id(), ranOn);
    pool.Wait();
}

// Per-worker state is safe exactly when the numbers stay below WorkerCount()
// and no number is in use twice at once: with every thread, with a few the
// system gave, and with none.
TEST(WorkerPool, TasksAreToldWhichWorkerRunsThem) {
    struct Row {
        int workers;
        int allowed;
        std::size_t numbers;
    };
    for (const Row& row : {Row{6, 6, 6}, Row{6, 2, 2}, Row{3, 0, 1}}) {
        WorkerPool pool(row.workers, 4, StarterRefusingAfter(row.allowed));
        ASSERT_EQ(row.numbers, pool.WorkerCount()) << row.workers << " of " << row.allowed;
        std::vector<std::atomic<int>> busy(row.numbers);
        std::vector<std::atomic<int>> used(row.numbers);
        std::atomic<bool> outOfRange{false}, twiceAtOnce{false};
        for (int i = 0; i < 300; ++i)
            pool.Submit([&](std::size_t worker) {
                if (worker >= busy.size()) {
                    outOfRange = true;
                    return;
                }
                if (busy[worker]++ != 0)
                    twiceAtOnce = true;
                ++used[worker];
                std::this_thread::sleep_for(std::chrono::microseconds(50));
                --busy[worker];
            });
        pool.Wait();
        EXPECT_FALSE(outOfRange) << row.workers << " of " << row.allowed;
        EXPECT_FALSE(twiceAtOnce) << row.workers << " of " << row.allowed;
        int total = 0;
        for (const std::atomic<int>& count : used)
            total += count;
        EXPECT_EQ(300, total) << row.workers << " of " << row.allowed;
    }
}

#ifndef _WIN32
// As an ordinary user allowed one process (this one), with a pool of 8: the
// exit status is 0 when no thread started and every task ran.
int RunPoolUnderProcessLimitOfOne() {
    const rlimit one{1, 1};
    const passwd* const nobody = getpwnam("nobody");
    if (!nobody || setrlimit(RLIMIT_NPROC, &one) != 0 || setgroups(0, nullptr) != 0 ||
        setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)
        return 2;
    int runs = 0;
    WorkerPool pool(8, 2);
    for (int i = 0; i < 50; ++i)
        pool.Submit([&runs](std::size_t) { ++runs; });
    pool.Wait();
    return pool.ThreadCount() == 0 && runs == 50 ? 0 : 1;
}

// A real process limit. Root is exempt from it, so the test becomes an
// ordinary user, which only root can do.
TEST(WorkerPool, WorksUnderAProcessLimitThatAllowsNoThread) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to become an ordinary user";
    // The child starts afresh: a sanitizer's own threads are not forked along.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(RunPoolUnderProcessLimitOfOne()), ::testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
