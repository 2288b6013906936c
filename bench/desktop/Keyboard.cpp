/*
 * Injects key events through the XTest extension on a display connection the object opens in its
 * constructor and closes in its destructor. It also polls that connection's input focus to tell
 * when keys will reach a given window. isInside walks up the window tree from the focus window
 * towards the root to decide whether the focus lies in the target.
 */
#include "Keyboard.h"

#include <stdexcept>
#include <thread>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace bench {

namespace {

// Climbs parent by parent with XQueryTree and returns false at the root, on a failed query, or at
// None or PointerRoot, which the focus can be instead of a real window.
bool isInside(Display* display, Window window, Window ancestor)
{
    while (window != None && window != PointerRoot) {
        if (window == ancestor)
            return true;
        Window root = None, parent = None;
        Window* children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(display, window, &root, &parent, &children, &count))
            return false;
        // Only the parent is used, so the children list XQueryTree allocated is freed at once.
        if (children)
            XFree(children);
        if (window == root)
            return false;
        window = parent;
    }
    return false;
}

} // namespace

Keyboard::Keyboard()
{
    display_ = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!display_ || !XTestQueryExtension(display_, &event, &error, &major, &minor))
        throw std::runtime_error("keyboard: no display with XTest");
}

Keyboard::~Keyboard()
{
    XCloseDisplay(display_);
}

Clock::time_point Keyboard::press(const std::vector<unsigned long>& keysyms)
{
    std::vector<KeyCode> codes;
    for (const unsigned long keysym : keysyms)
        codes.push_back(XKeysymToKeycode(display_, keysym));
    // Every key but the last is pressed and synced first, so the timestamp falls just before the
    // press that completes the chord, not before the modifiers; keysyms must hold at least one
    // key.
    for (std::size_t i = 0; i + 1 < codes.size(); ++i)
        XTestFakeKeyEvent(display_, codes[i], True, CurrentTime);
    XSync(display_, False);
    const Clock::time_point pressed = Clock::now();
    XTestFakeKeyEvent(display_, codes.back(), True, CurrentTime);
    XFlush(display_);
    for (auto code = codes.rbegin(); code != codes.rend(); ++code)
        XTestFakeKeyEvent(display_, *code, False, CurrentTime);
    // The releases are synced before returning so a following press cannot overtake them.
    XSync(display_, False);
    return pressed;
}

bool Keyboard::waitForFocus(unsigned long window, std::chrono::milliseconds timeout)
{
    const Clock::time_point deadline = Clock::now() + timeout;
    for (;;) {
        Window focus = None;
        int revert = 0;
        XGetInputFocus(display_, &focus, &revert);
        if (isInside(display_, focus, window))
            return true;
        if (Clock::now() >= deadline)
            return false;
        // Polls every 5 ms; the focus is read at least once even with a zero timeout.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

} // namespace bench
