#include "ListWindow.h"

#include <algorithm>

#include <X11/keysym.h>

namespace bench {

namespace {

using namespace std::chrono_literals;

// A list still up this long after Escape did not take the key (the peer sometimes drops one that
// comes within milliseconds of its first frame); a user would press it again.
constexpr auto escapeTaken = 1s;

} // namespace

ListWindow::ListWindow(FrameWatch& frames, pid_t pid, unsigned long window, bool keysThroughFocus)
    : frames_(frames), pid_(pid), window_(window), keysThroughFocus_(keysThroughFocus)
{
}

std::optional<ShowTimes> ListWindow::show(Keyboard& keyboard, std::chrono::milliseconds timeout)
{
    frames_.discardFrames();
    const Clock::time_point pressed = keyboard.press({XK_Super_L, XK_grave});
    std::optional<Clock::time_point> frame;
    if (window_ != 0) {
        frame = frames_.waitForFrame(window_, timeout);
    } else if (const auto first = frames_.waitForFirstFrame(pid_, timeout)) {
        window_ = first->window;
        frame = first->at;
    }
    if (!frame)
        return std::nullopt;
    // A window drawn before the map event was read is taken as mapped when it was drawn.
    const Clock::time_point mapped = std::min(frames_.mappedAt(window_).value_or(*frame), *frame);
    return ShowTimes{millisecondsBetween(pressed, mapped), millisecondsBetween(pressed, *frame)};
}

bool ListWindow::hide(Keyboard& keyboard)
{
    const Clock::time_point deadline = Clock::now() + frameTimeout;
    // The window manager hands the focus over a little after the map, at times after the first frame.
    if (keysThroughFocus_ && !keyboard.waitForFocus(window_, frameTimeout))
        return false;
    for (;;) {
        keyboard.press({XK_Escape});
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (frames_.waitForMapped(window_, false, std::min<std::chrono::milliseconds>(escapeTaken, left)))
            return true;
        if (Clock::now() >= deadline)
            return false;
        ++escapesRepeated_;
    }
}

} // namespace bench
