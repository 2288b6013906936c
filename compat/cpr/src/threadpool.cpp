/*
 * A thread pool whose workers take jobs from one deque guarded by a mutex and woken through a
 * condition variable. The constructor starts at least one worker, and enqueue adds workers while
 * queued jobs outnumber idle ones, up to maxThreads_. Each worker exposes the pool's stopped_ flag
 * as its thread-local stop flag, so transfers running on it can see when Stop begins. Stop drops
 * queued jobs, wakes every worker and joins them; jobs already running finish first.
 */
#include "cpr/threadpool.h"

#include <algorithm>

#include "worker_stop.h"

namespace cpr {

namespace detail {

namespace {
// One pointer per thread; it stays null on threads that never ran workerLoop.
thread_local const std::atomic<bool>* workerStopFlag = nullptr;
}

const std::atomic<bool>* currentWorkerStopFlag() noexcept
{
    return workerStopFlag;
}

void setCurrentWorkerStopFlag(const std::atomic<bool>* flag) noexcept
{
    workerStopFlag = flag;
}

} // namespace detail

namespace {
// With minThreads 2 and maxThreads 0 on an 8-thread machine the limit is 8; with minThreads 10 and
// maxThreads 4 it is 10, so the limit is never below the minimum or below 1.
std::size_t resolveMax(std::size_t minThreads, std::size_t maxThreads)
{
    if (maxThreads == 0)
        maxThreads = std::max(1u, std::thread::hardware_concurrency());
    return std::max({maxThreads, minThreads, std::size_t{1}});
}
} // namespace

ThreadPool::ThreadPool(std::size_t minThreads, std::size_t maxThreads)
    : maxThreads_(resolveMax(minThreads, maxThreads))
{
    std::lock_guard lock(mutex_);
    // Starts at least one worker even when minThreads is 0.
    for (std::size_t i = 0; i < std::max<std::size_t>(minThreads, 1); ++i)
        addWorker();
}

ThreadPool::~ThreadPool()
{
    Stop();
}

std::size_t ThreadPool::ThreadCount() const
{
    std::lock_guard lock(mutex_);
    return workers_.size();
}

void ThreadPool::enqueue(std::function<void()> job)
{
    std::lock_guard lock(mutex_);
    // Jobs given after Stop are dropped without running.
    if (stopped_)
        return;
    queue_.push_back(std::move(job));
    // Grow only when every worker is busy, so a slow transfer never delays the next one.
    if (idle_ < queue_.size() && workers_.size() < maxThreads_)
        addWorker();
    wake_.notify_one();
}

void ThreadPool::addWorker()
{
    workers_.emplace_back([this] { workerLoop(); });
}

void ThreadPool::workerLoop()
{
    // Lets checkAbort in transfers run by this thread read the pool's stopped_ flag.
    detail::setCurrentWorkerStopFlag(&stopped_);
    std::unique_lock lock(mutex_);
    for (;;) {
        // idle_ counts workers blocked in wait, which is what enqueue compares with the queue
        // length.
        ++idle_;
        wake_.wait(lock, [this] { return stopped_ || !queue_.empty(); });
        --idle_;
        // On stop the worker leaves at once; queued jobs were already taken away by Stop.
        if (stopped_)
            return;
        auto job = std::move(queue_.front());
        queue_.pop_front();
        lock.unlock();
        job();
        job = nullptr; // release the task's captures before taking the lock again
        lock.lock();
    }
}

void ThreadPool::Stop()
{
    std::deque<std::function<void()>> dropped;
    std::vector<std::thread> workers;
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        dropped.swap(queue_);
        workers.swap(workers_);
    }
    wake_.notify_all();
    // Destroying the dropped tasks breaks their promises outside the lock.
    dropped.clear();
    for (auto& worker : workers) {
        // When Stop runs on one of the pool's own workers, that thread cannot join itself, so it
        // is detached instead.
        if (worker.get_id() == std::this_thread::get_id())
            worker.detach();
        else if (worker.joinable())
            worker.join();
    }
}

GlobalThreadPool* GlobalThreadPool::GetInstance()
{
    static GlobalThreadPool pool;
    return &pool;
}

} // namespace cpr
