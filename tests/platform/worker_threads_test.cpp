// Covers: src/platform/worker_threads.cpp
#include "platform/worker_threads.h"

#include "common/start_refusals.h"

#include <atomic>
#include <cerrno>
#include <latch>
#include <mutex>
#include <set>

#include <gtest/gtest.h>

namespace {

// The system lets the program start `allowed` more threads, then none.
struct ThreadLimit : StartRefusal {
    explicit ThreadLimit(int allowed) : StartRefusal({workerthreads::Started::Thread}, allowed) {}
};

} // namespace

// A thread the system refuses is no exception and no thread: the caller is told, and nothing
// is left to join.
TEST(WorkerThreads, ARefusedThreadIsTold)
{
    const ThreadLimit limit(0);
    std::thread t;
    bool ran = false;
    EXPECT_FALSE(workerthreads::start(t, [&] { ran = true; }));
    EXPECT_FALSE(t.joinable());
    EXPECT_FALSE(ran);
}

// However many threads the system lets a group start, every job taken is done, by the threads
// that did start, and the wait for them ends; with none, no job is taken (the caller is told and
// does it itself).
TEST(WorkerThreads, EveryJobTakenIsDoneByTheThreadsThatStarted)
{
    for (const int allowed : {0, 1, 2, 8}) {
        SCOPED_TRACE(allowed);
        const ThreadLimit limit(allowed);
        std::mutex lock;
        std::set<int> done;
        std::set<int> refused;
        {
            workerthreads::Workers group(4);
            for (int i = 0; i < 40; ++i)
                if (!group.start([&, i] {
                        std::lock_guard<std::mutex> guard(lock);
                        done.insert(i);
                    }))
                    refused.insert(i);
            group.waitForDone();
            EXPECT_LE(group.running(), std::min(allowed, 4));
        }
        EXPECT_EQ(done.size() + refused.size(), 40u);
        EXPECT_EQ(refused.empty(), allowed > 0);
        for (const int i : refused)
            EXPECT_EQ(done.count(i), 0u);
    }
}

// A job handed over at once goes to a thread only where one is free or can be started: with
// every thread busy, or the system refusing the next, the caller keeps it.
TEST(WorkerThreads, AJobHandedOverAtOnceStaysWithTheCallerWhereNoThreadTakesIt)
{
    const ThreadLimit limit(1);
    workerthreads::Workers group(3);
    std::latch started(1), release(1);
    ASSERT_TRUE(group.tryStart([&] {
        started.count_down();
        release.wait();
    }));
    started.wait();
    // The group's one thread is busy, and no second one starts.
    EXPECT_FALSE(group.tryStart([] {}));
    release.count_down();
    group.waitForDone();
    EXPECT_EQ(group.running(), 1);
}

// The errors of fork, clone and pthread_create that mean the system refuses one more.
TEST(WorkerThreads, TheSystemsRefusalsAreKnownByTheirErrors)
{
    EXPECT_TRUE(workerthreads::refusesProcess(EAGAIN));
    EXPECT_TRUE(workerthreads::refusesProcess(ENOMEM));
    EXPECT_FALSE(workerthreads::refusesProcess(EACCES));
    EXPECT_FALSE(workerthreads::refusesProcess(0));
}
