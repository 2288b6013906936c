/*
 * Decides when a started Morrowpad's list is whole: a printed fill line settles it at once;
 * otherwise poll samples the program's thread processor time and, once use over the last second
 * stays under a tenth of a core, waits one more second for the line.
 */
#include "WholeList.h"

#include <thread>

#include "ProcessUsage.h"

namespace bench {

namespace {

using namespace std::chrono_literals;

constexpr auto quietSpan = 1s;
constexpr double quietShare = 0.1; // of one core
constexpr auto lineGrace = 1s;

} // namespace

WholeListWatch::WholeListWatch(MorrowpadRun& run) : run_(run)
{
}

bool WholeListWatch::poll()
{
    fill_ = run_.fill();
    if (fill_)
        return true;
    const Clock::time_point now = Clock::now();
    if (quietAt_)
        return now - *quietAt_ >= lineGrace;
    usage_.emplace_back(now, threadRunSeconds(run_.pid()));
    // Keeps the front as the newest sample at least a second old, so the measured window spans
    // just over quietSpan.
    while (usage_.size() > 1 && now - usage_[1].first >= quietSpan)
        usage_.pop_front();
    const auto& [since, before] = usage_.front();
    const double seconds = std::chrono::duration<double>(now - since).count();
    if (now - since >= quietSpan && usage_.back().second - before < quietShare * seconds)
        quietAt_ = now;
    return false;
}

std::optional<Clock::time_point> WholeListWatch::quietSince() const
{
    if (fill_ || !quietAt_)
        return std::nullopt;
    return *quietAt_ - quietSpan;
}

bool WholeListWatch::waitUntilWhole(Clock::time_point deadline)
{
    while (!poll()) {
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(100ms);
    }
    return true;
}

} // namespace bench
