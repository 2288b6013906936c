#pragma once
// What the user does and sees on the X screen: keys and mouse through xdotool, windows found by
// their process and title, and pixels read back from the screen.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <X11/Xlib.h>
#include <sys/types.h>

namespace e2e {

struct Box {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Each argument is one key as xdotool names it ("Down", "super+grave"), typed in order, gap
// apart (none: as fast as a program types, several events may share one server time).
void typeKeys(const std::vector<std::string>& keys, std::chrono::milliseconds gap = std::chrono::milliseconds(60));
void moveMouse(int x, int y);
void click(int x, int y);
// Button 1 pressed at from, moved in small steps to to, released there.
void drag(int fromX, int fromY, int toX, int toY);
// Gives the keyboard focus to a window (the program the user is typing in).
void focusWindow(Window window);
// Whether another program could take the keyboard now: no program holds a grab of it.
bool keyboardFree();

// The top-level window of the process with that title; 0 when there is none (yet).
Window findWindow(pid_t pid, const std::string& title);
Window waitForWindow(pid_t pid, const std::string& title, std::chrono::milliseconds timeout = std::chrono::seconds(20));
bool isViewable(Window window);
// Waits until the window is (or is no longer) on screen.
bool waitViewable(Window window, bool viewable, std::chrono::milliseconds timeout = std::chrono::seconds(10));
// The window's place on the screen (its client area).
Box windowBox(Window window);
// Waits until the window's top-left corner is at x, y.
bool waitForPosition(Window window, int x, int y, std::chrono::milliseconds timeout = std::chrono::seconds(10));

// A fingerprint of the screen's pixels in the box, for telling whether what it shows changed.
std::uint64_t pixelsHash(const Box& box);
// How many of the box's pixels (0xRRGGBB) match.
std::size_t countPixels(const Box& box, const std::function<bool(std::uint32_t)>& match);

void sleepFor(std::chrono::milliseconds duration);

// Polls check until it holds or the time is up.
template <typename Check>
bool eventually(Check check, std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (check())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        sleepFor(std::chrono::milliseconds(50));
    }
}

} // namespace e2e
