#pragma once
// Worker threads for transfers off the calling thread. Tasks are std::packaged_task, so the
// futures they give are plain promise futures whose destruction never blocks.
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace cpr {

class ThreadPool {
public:
    // max 0: the hardware concurrency (at least 1).
    explicit ThreadPool(std::size_t minThreads = 1, std::size_t maxThreads = 0);
    virtual ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Queues fn for a worker. After Stop the task is dropped and the future reports
    // std::future_errc::broken_promise.
    template <typename Fn>
    std::future<std::invoke_result_t<std::decay_t<Fn>>> Submit(Fn&& fn)
    {
        using Result = std::invoke_result_t<std::decay_t<Fn>>;
        auto task = std::make_shared<std::packaged_task<Result()>>(std::forward<Fn>(fn));
        std::future<Result> future = task->get_future();
        enqueue([task] { (*task)(); });
        return future;
    }

    // Drops queued tasks, aborts the transfers running on the workers and joins them.
    // Idempotent; the pool takes no work afterwards.
    void Stop();
    bool IsStopped() const noexcept { return stopped_.load(); }
    std::size_t ThreadCount() const;
    std::size_t MaxThreadCount() const noexcept { return maxThreads_; }

private:
    void enqueue(std::function<void()> job);
    void addWorker();
    void workerLoop();

    const std::size_t maxThreads_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    std::vector<std::thread> workers_;
    std::size_t idle_ = 0;
    std::atomic<bool> stopped_{false};
};

// The process-wide pool, created on first use.
class GlobalThreadPool : public ThreadPool {
public:
    static GlobalThreadPool* GetInstance();

private:
    GlobalThreadPool() = default;
};

} // namespace cpr
