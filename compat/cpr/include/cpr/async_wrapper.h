#pragma once
// The future of a task handed to a pool. Unlike a std::async future, dropping it never waits.
#include <chrono>
#include <future>
#include <utility>

namespace cpr {

template <typename T>
class AsyncWrapper {
public:
    AsyncWrapper() = default;
    explicit AsyncWrapper(std::future<T>&& future) : future_(std::move(future)) {}

    bool valid() const noexcept { return future_.valid(); }
    void wait() const { future_.wait(); }
    template <typename Rep, typename Period>
    std::future_status wait_for(const std::chrono::duration<Rep, Period>& timeout) const
    {
        return future_.wait_for(timeout);
    }
    // Consumes the result; rethrows what the task threw.
    T get() { return future_.get(); }

private:
    std::future<T> future_;
};

} // namespace cpr
