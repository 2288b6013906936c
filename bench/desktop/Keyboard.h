#pragma once
// Key presses as a user makes them, through XTest on a connection of the harness's own.
#include <vector>

#include "Clock.h"

struct _XDisplay;

namespace bench {

class Keyboard {
public:
    Keyboard();
    ~Keyboard();
    Keyboard(const Keyboard&) = delete;
    Keyboard& operator=(const Keyboard&) = delete;

    // Presses the keys in order (modifiers first), then releases them in reverse; returns the
    // moment the last press went to the X server, which is when the chord takes effect.
    Clock::time_point press(const std::vector<unsigned long>& keysyms);
    // Waits until the input focus is on the window or inside it (keys go there then); false on
    // time-out.
    bool waitForFocus(unsigned long window, std::chrono::milliseconds timeout);

private:
    _XDisplay* display_ = nullptr;
};

} // namespace bench
