#pragma once
// The application manager the frame loop drives: start-up order of resources, renderers, UI
// and scripts, the running flag, the realtime decision and the frame limiter.
#include <atomic>
#include <cstdint>

#include "MgrSingleton.h"

class BaseApp : public MgrSingleton<BaseApp> {
public:
    bool before_init() override;
    bool init() override;
    void update(float dt) override;
    void render() override;
    void shutdown() override;
    bool post_shutdown() override;

    bool isRunning() const { return running.load(); }
    // Also wakes a frame that waits for messages.
    void setRunning(bool value);
    void wakeUp();
    bool isKeepRealtime() const { return keepRealtime; }
    void setKeepRealtime(bool value) { keepRealtime = value; }

    bool shouldRunRealtime() const;
    void markFrameStart();
    // Delivers finished script network requests to their callbacks.
    void pumpResponses();
    void endFrame();
    void limitFrameRate();

    // The monotonic clock in nanoseconds, from the performance counter.
    static std::int64_t monotonicNow();
    static std::int64_t countsToNanoseconds(std::int64_t counts, std::int64_t frequency);
    // Microseconds per frame at fps frames per second; 0 (no limit) when fps is 0, negative
    // (never sleeps) when fps is negative.
    static std::int32_t frameBudgetMicros(std::int32_t fps);
    // One Sleep of the limiter's wait when that many nanoseconds remain.
    static std::uint32_t sleepChunkMillis(std::int64_t remainingNanos);

private:
    static void sleepMicros(std::int64_t micros);

    bool keepRealtime = false;
    bool realtime = true;
    // Written on the main thread, read by worker threads.
    std::atomic<bool> running{false};
    std::int64_t frameStart = 0;
};
