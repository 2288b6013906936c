#include "Keyboard.h"

#include <stdexcept>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace bench {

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
    for (std::size_t i = 0; i + 1 < codes.size(); ++i)
        XTestFakeKeyEvent(display_, codes[i], True, CurrentTime);
    XSync(display_, False);
    const Clock::time_point pressed = Clock::now();
    XTestFakeKeyEvent(display_, codes.back(), True, CurrentTime);
    XFlush(display_);
    for (auto code = codes.rbegin(); code != codes.rend(); ++code)
        XTestFakeKeyEvent(display_, *code, False, CurrentTime);
    XSync(display_, False);
    return pressed;
}

} // namespace bench
