#pragma once
// Lets a transfer see whether the pool whose worker runs it is stopping.
#include <atomic>

namespace cpr::detail {

// Null on threads that are not pool workers.
const std::atomic<bool>* currentWorkerStopFlag() noexcept;
void setCurrentWorkerStopFlag(const std::atomic<bool>* flag) noexcept;

} // namespace cpr::detail
