/*
 * Moves the pointer through XTest on a display connection opened by the constructor and closed by
 * the destructor. It also finds a window's screen area from the window's size and its origin
 * translated to the root window's coordinates.
 */
#include "Pointer.h"

#include <stdexcept>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace bench {

namespace {

// The window may go between the question and the answer.
int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

Pointer::Pointer()
{
    display_ = XOpenDisplay(nullptr);
    int event = 0, error = 0, major = 0, minor = 0;
    if (!display_ || !XTestQueryExtension(display_, &event, &error, &major, &minor))
        throw std::runtime_error("pointer: no display with XTest");
    XSetErrorHandler(&ignoreErrors);
}

Pointer::~Pointer()
{
    XCloseDisplay(display_);
}

void Pointer::moveTo(int x, int y)
{
    // A screen of -1 means the screen the pointer is on; XSync makes the move reach the server
    // before the call returns.
    XTestFakeMotionEvent(display_, -1, x, y, CurrentTime);
    XSync(display_, False);
}

std::optional<ScreenArea> Pointer::areaOf(unsigned long window)
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(display_, window, &attributes))
        return std::nullopt;
    int x = 0, y = 0;
    Window child = 0;
    if (!XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child))
        return std::nullopt;
    return ScreenArea{x, y, attributes.width, attributes.height};
}

} // namespace bench
