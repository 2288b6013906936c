#pragma once
// The key_recorder test client as "the program the user is typing in": it holds the focus,
// reports every key it receives as "press <keysym>" / "release <keysym>", and pastes on
// Shift+Insert by asking for CLIPBOARD and PRIMARY.
#include <chrono>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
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
    // The texts that each Shift+Insert brought from a selection ("CLIPBOARD" or "PRIMARY"), in
    // order; a selection without an owner gives no entry.
    std::vector<std::string> pastes(const std::string& selection);
    // Waits until at least count pastes of the selection arrived; false on time-out. pump runs
    // while it waits: a test whose own process owns the selection must answer from there.
    bool waitForPastes(const std::string& selection, std::size_t count,
                       std::chrono::milliseconds timeout = std::chrono::seconds(10),
                       const std::function<void()>& pump = {});
    // Whether a key since the last clear() went through another client's grab (a grab took the
    // focus away for its time).
    bool sawGrab();
    // Forgets the keys and pastes received so far.
    void clear();

private:
    // The lines received since the last clear() that begin with one of the prefixes, in order.
    std::vector<std::string> linesFrom(std::initializer_list<std::string_view> prefixes);

    ChildProcess process_;
    Window window_ = 0;
    std::size_t consumed_ = 0;
};

// Path of a helper program built into the test tree (MORROWPAD_BINARY_DIR/tests/tools/<name>).
std::string testToolPath(const std::string& name);

} // namespace testsupport
