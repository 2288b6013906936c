#pragma once
// A program's list window as a user brings it up: Super+` shows it, Escape hides it, timed from
// outside from the press to the window mapped and to its first frame.
#include <optional>

#include <sys/types.h>

#include "FrameWatch.h"
#include "Keyboard.h"

namespace bench {

// Milliseconds from the press of Super+`.
struct ShowTimes {
    double mapped = 0; // the window mapped
    double frame = 0;  // its first frame drawn
};

class ListWindow {
public:
    // A show of a large history by a slow build takes seconds; this only guards against a hang.
    static constexpr std::chrono::milliseconds frameTimeout{10'000};

    // window 0: not known yet; the first frame of a window of the process after the first press
    // names it. A program that takes its keys through the focused window (rather than a hook
    // of its own) is given Escape only once its window has the focus.
    ListWindow(FrameWatch& frames, pid_t pid, unsigned long window = 0, bool keysThroughFocus = false);

    unsigned long window() const { return window_; }
    // Presses Super+` and waits for the list's first frame; nullopt when none came in time.
    std::optional<ShowTimes> show(Keyboard& keyboard, std::chrono::milliseconds timeout = frameTimeout);
    // Presses Escape and waits until the window is unmapped, pressing it again where the list
    // stayed up a while; false when it never went.
    bool hide(Keyboard& keyboard);
    // How often Escape had to be pressed again, over every hide so far.
    int escapesRepeated() const { return escapesRepeated_; }

private:
    FrameWatch& frames_;
    pid_t pid_;
    unsigned long window_;
    bool keysThroughFocus_;
    int escapesRepeated_ = 0;
};

} // namespace bench
