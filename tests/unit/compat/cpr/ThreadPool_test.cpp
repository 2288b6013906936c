/*
 * Tests cpr::ThreadPool: futures returned by Submit carry values and exceptions, the pool grows
 * from its minimum toward its maximum while workers are busy, and the default maximum follows the
 * hardware. Dropped futures must not block, and Stop cancels running transfers and fails queued
 * and later tasks. Latches keep tasks busy so that thread counts are read while work is still in
 * progress.
 */
#include <cpr/cpr.h>

#include <gtest/gtest.h>

#include <latch>
#include <stdexcept>

#include "HttpTestServer.h"

namespace {

TEST(ThreadPoolTest, FuturesCarryResultsAndExceptions)
{
    cpr::ThreadPool pool;
    auto value = pool.Submit([] { return 42; });
    auto failure = pool.Submit([]() -> int { throw std::runtime_error("task failed"); });
    EXPECT_EQ(value.get(), 42);
    EXPECT_THROW(failure.get(), std::runtime_error);
}

TEST(ThreadPoolTest, GrowsWhileWorkersAreBusyUpToItsMaximum)
{
    // Minimum 1, maximum 3 threads; of the five tasks below, at most three can run, and the other
    // two wait in the queue.
    cpr::ThreadPool pool(1, 3);
    EXPECT_EQ(pool.ThreadCount(), 1u);
    std::latch release(1);
    // This latch reaches zero only once three tasks run at the same time, which requires the pool
    // to have grown to three threads.
    std::latch started(3);
    std::vector<std::future<void>> futures;
    for (int i = 0; i < 5; ++i) {
        futures.push_back(pool.Submit([&] {
            started.count_down();
            release.wait();
        }));
    }
    started.wait(); // three run at once although one worker existed
    EXPECT_EQ(pool.ThreadCount(), 3u);
    release.count_down();
    for (auto& future : futures)
        future.get();
    // Threads that were added stay after the load is gone.
    EXPECT_EQ(pool.ThreadCount(), 3u);
}

TEST(ThreadPoolTest, DefaultMaximumIsTheHardwareConcurrency)
{
    cpr::ThreadPool pool;
    // hardware_concurrency may report 0, hence the floor of 1.
    EXPECT_EQ(pool.MaxThreadCount(), std::max(1u, std::thread::hardware_concurrency()));
    EXPECT_EQ(cpr::GlobalThreadPool::GetInstance(), cpr::GlobalThreadPool::GetInstance());
}

TEST(ThreadPoolTest, DroppingAFutureDoesNotWaitForItsTask)
{
    cpr::ThreadPool pool;
    std::latch release(1);
    std::latch done(1);
    {
        // The future is destroyed at the end of this block while its task is still blocked on
        // release.
        auto future = pool.Submit([&] {
            release.wait();
            done.count_down();
        });
    } // a std::async future would block here until release, which comes only below
    release.count_down();
    done.wait();
}

TEST(ThreadPoolTest, StopAbortsTransfersAndDropsQueuedTasks)
{
    testsupport::HttpTestServer server;
    // A single thread: the hanging transfer occupies it, so the second task can only wait in the
    // queue.
    cpr::ThreadPool pool(1, 1);
    auto hanging = pool.Submit([&] {
        cpr::Session session;
        session.SetUrl(cpr::Url{server.url("/hang")});
        return session.Get();
    });
    auto queued = pool.Submit([] { return 1; });
    // Stop must hit a transfer already in flight, so wait until the server has received the
    // request.
    ASSERT_TRUE(server.waitForRequest("/hang", std::chrono::seconds(10)));

    pool.Stop();

    const cpr::Response response = hanging.get();
    EXPECT_EQ(response.status_code, 0);
    EXPECT_EQ(response.error.code, cpr::ErrorCode::REQUEST_CANCELLED);
    // The queued task never ran, so its future reports a broken promise. Tasks submitted after
    // Stop fail the same way.
    EXPECT_THROW(queued.get(), std::future_error);
    EXPECT_THROW(pool.Submit([] { return 2; }).get(), std::future_error);
    EXPECT_TRUE(pool.IsStopped());
    // Stopping a second time must be harmless.
    pool.Stop();
}

TEST(ThreadPoolTest, StoppingOnePoolLeavesTransfersElsewhereAlone)
{
    testsupport::HttpTestServer server;
    cpr::ThreadPool stopped;
    // Stopping this pool must not cancel a transfer that runs outside it.
    stopped.Stop();
    cpr::Session session;
    session.SetUrl(cpr::Url{server.url("/here")});
    EXPECT_EQ(session.Get().status_code, 200);
}

} // namespace
