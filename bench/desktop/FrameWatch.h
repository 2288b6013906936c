#pragma once
// When a program's window shows a new frame, seen from outside: the DAMAGE extension reports
// every change of a window's contents, the buffer swaps of GL programs under Xvfb included.
// Only windows created after the watch began are seen, so start it before the program.
#include <map>
#include <optional>

#include <sys/types.h>

#include "Clock.h"

struct _XDisplay;

namespace bench {

struct Frame {
    Clock::time_point at;
    unsigned long window = 0;
};

class FrameWatch {
public:
    FrameWatch();
    ~FrameWatch();
    FrameWatch(const FrameWatch&) = delete;
    FrameWatch& operator=(const FrameWatch&) = delete;

    // The first frame drawn into a window of the process (by _NET_WM_PID).
    std::optional<Frame> waitForFirstFrame(pid_t pid, std::chrono::milliseconds timeout);
    // Forgets the frames drawn and the windows mapped so far, so the next wait sees only newer ones.
    void discardFrames();
    // The next frame drawn into the window after the last discardFrames().
    std::optional<Clock::time_point> waitForFrame(unsigned long window, std::chrono::milliseconds timeout);
    // Waits until the window is mapped (or unmapped); false on time-out.
    bool waitForMapped(unsigned long window, bool mapped, std::chrono::milliseconds timeout);
    // When the window was mapped after the last discardFrames(), as far as the events read tell.
    std::optional<Clock::time_point> mappedAt(unsigned long window) const;

private:
    // Handles events until one is a frame the filter takes, or the deadline passes.
    template <typename Filter>
    std::optional<Frame> nextFrame(Clock::time_point deadline, Filter takes);
    void handleCreated(unsigned long window);
    pid_t windowPid(unsigned long window);

    _XDisplay* display_ = nullptr;
    int damageEventBase_ = 0;
    std::map<unsigned long, unsigned long> damages_; // window -> damage
    std::map<unsigned long, bool> mapped_;
    std::map<unsigned long, Clock::time_point> mappedAt_;
};

} // namespace bench
