#include "ListWindow.h"

#include <algorithm>

#include <X11/keysym.h>

namespace bench {

namespace {

using namespace std::chrono_literals;

// A show of a large history by a slow build takes seconds; this only guards against a hang.
constexpr auto frameTimeout = 10s;

} // namespace

ListWindow::ListWindow(FrameWatch& frames, pid_t pid, unsigned long window)
    : frames_(frames), pid_(pid), window_(window)
{
}

std::optional<ShowTimes> ListWindow::show(Keyboard& keyboard)
{
    frames_.discardFrames();
    const Clock::time_point pressed = keyboard.press({XK_Super_L, XK_grave});
    std::optional<Clock::time_point> frame;
    if (window_ != 0) {
        frame = frames_.waitForFrame(window_, frameTimeout);
    } else if (const auto first = frames_.waitForFirstFrame(pid_, frameTimeout)) {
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
    keyboard.press({XK_Escape});
    return frames_.waitForMapped(window_, false, frameTimeout);
}

} // namespace bench
