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
    // window 0: not known yet; the first frame of a window of the process after the first press
    // names it.
    ListWindow(FrameWatch& frames, pid_t pid, unsigned long window = 0);

    unsigned long window() const { return window_; }
    // Presses Super+` and waits for the list's first frame; nullopt when none came in time.
    std::optional<ShowTimes> show(Keyboard& keyboard);
    // Presses Escape and waits until the window is unmapped.
    bool hide(Keyboard& keyboard);

private:
    FrameWatch& frames_;
    pid_t pid_;
    unsigned long window_;
};

} // namespace bench
