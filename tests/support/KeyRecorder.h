#pragma once
// The key_recorder test client as "the program the user is typing in": it holds the focus and
// reports every key it receives as "press <keysym>" / "release <keysym>".
#include <chrono>
#include <string>
#include <vector>

#include <X11/Xlib.h>

#include "ChildProcess.h"

namespace testsupport {

struct WindowGeometry {
    int x = 100;
    int y = 100;
    int width = 400;
    int height = 300;
};

class KeyRecorder {
public:
    // Starts the client and waits until it has the focus.
    explicit KeyRecorder(WindowGeometry geometry = {});

    Window window() const { return window_; }
    // Every key line received so far, in order.
    std::vector<std::string> keys();
    // Waits until at least count key lines arrived; false on time-out.
    bool waitForKeys(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Forgets the keys received so far.
    void clear();

private:
    ChildProcess process_;
    Window window_ = 0;
    std::size_t consumed_ = 0;
};

// Path of a helper program built into the test tree (MORROWPAD_BINARY_DIR/tests/tools/<name>).
std::string testToolPath(const std::string& name);

} // namespace testsupport
