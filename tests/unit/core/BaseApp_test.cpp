// BaseApp: the clock, the frame limiter's arithmetic and the realtime decision.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <limits>

#include <gtest/gtest.h>

#include "core/BaseApp.h"
#include "core/ConfigMgr.h"

namespace {

TEST(BaseApp, CounterConvertsToNanosecondsWithoutOverflow)
{
    struct Case {
        std::int64_t counts;
        std::int64_t frequency;
        std::int64_t nanos;
    };
    const Case cases[] = {
        {123'456'789, 1'000'000'000, 123'456'789},
        {12'345, 10'000'000, 1'234'500},
        {24'000'001, 24'000'000, 1'000'000'041},
        {3, 3, 1'000'000'000},
        {std::numeric_limits<std::int64_t>::max() / 100, 10'000'000, std::numeric_limits<std::int64_t>::max() / 100 * 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counts);
        EXPECT_EQ(BaseApp::countsToNanoseconds(c.counts, c.frequency), c.nanos);
    }
    const std::int64_t first = BaseApp::monotonicNow();
    EXPECT_LE(first, BaseApp::monotonicNow());
}

TEST(BaseApp, FrameBudgetFollowsTheFrameRate)
{
    struct Case {
        std::int32_t fps;
        std::int32_t budget;
    };
    // 0 stands for "no rate known" (a monitor reporting 0 Hz, or none): no limit.
    const Case cases[] = {{30, 33'333}, {60, 16'666}, {1, 1'000'000}, {0, 0}, {-5, -200'000}, {-1, -1'000'000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fps);
        EXPECT_EQ(BaseApp::frameBudgetMicros(c.fps), c.budget);
    }
}

TEST(BaseApp, SleepsInWholeMillisecondsRoundedUpAndAtMostADay)
{
    struct Case {
        std::int64_t remainingNanos;
        std::uint32_t millis;
    };
    // fps 30 with a 5 ms frame leaves 28,333 us: 29 ms.
    const Case cases[] = {
        {(33'333 - 5'000) * 1000, 29},
        {1, 1},
        {1'000'000, 1},
        {1'000'001, 2},
        {86'400'000'000'000, 86'400'000},
        {86'400'000'000'001, 86'400'000},
        {std::numeric_limits<std::int64_t>::max(), 86'400'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remainingNanos);
        EXPECT_EQ(BaseApp::sleepChunkMillis(c.remainingNanos), c.millis);
    }
}

TEST(BaseApp, RealtimeDecision)
{
    struct Case {
        bool keepRealtime;
        const char* config;
        bool realtime;
    };
    const Case cases[] = {
        {true, "realtime = false", true},
        {false, "realtime = true\nrealtime_when_hide = true", true},
        {false, "realtime = false\nrealtime_when_hide = true", false},
        // No visible window exists yet, so only the two requests above can make a frame realtime.
        {false, "realtime = true\nrealtime_when_hide = false", false},
    };
    std::filesystem::create_directory("config");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        std::ofstream("config/config.toml") << "[app]\n" << c.config << "\n";
        ConfigMgr::instance()->before_init();
        BaseApp app;
        // Without a window the user interface cannot start; the configuration is read before it.
        EXPECT_FALSE(app.init());
        app.setKeepRealtime(c.keepRealtime);
        EXPECT_EQ(app.shouldRunRealtime(), c.realtime);
    }
    std::filesystem::remove_all("config");
}

TEST(BaseApp, RunningFlagCanBeSetBeforeTheWindowSystemStarts)
{
    BaseApp app;
    EXPECT_FALSE(app.isRunning());
    app.setRunning(true);
    EXPECT_TRUE(app.isRunning());
    app.setRunning(false);
    EXPECT_FALSE(app.isRunning());
}

} // namespace
