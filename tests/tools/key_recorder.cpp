// A plain X client that takes the keyboard focus and prints every key it receives, one line
// each: "press <keysym>" or "release <keysym>" (names as XKeysymToString gives them). Its first
// line is "ready <window id>" once it is mapped and focused. Tests use it as "the program the
// user is typing in". Optional arguments: x y width height of the window.
#include <cstdio>
#include <cstdlib>

#include <poll.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

int main(int argc, char** argv)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "key_recorder: cannot open display\n");
        return 1;
    }
    const int x = argc > 4 ? std::atoi(argv[1]) : 100;
    const int y = argc > 4 ? std::atoi(argv[2]) : 100;
    const unsigned width = argc > 4 ? static_cast<unsigned>(std::atoi(argv[3])) : 400;
    const unsigned height = argc > 4 ? static_cast<unsigned>(std::atoi(argv[4])) : 300;
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), x, y, width, height, 0, 0,
                                              WhitePixel(display, DefaultScreen(display)));
    XStoreName(display, window, "key-recorder");
    XSizeHints hints{};
    hints.flags = PPosition | PSize | USPosition;
    hints.x = x;
    hints.y = y;
    hints.width = static_cast<int>(width);
    hints.height = static_cast<int>(height);
    XSetWMNormalHints(display, window, &hints);
    XSelectInput(display, window, KeyPressMask | KeyReleaseMask | StructureNotifyMask);
    XMapRaised(display, window);

    // A window manager that is still starting may drop the map request or take the window over
    // late: keep asking to be mapped and focused until the window really has the focus.
    XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    bool ready = false;
    int attempts = 0;
    const int fd = ConnectionNumber(display);
    for (;;) {
        while (!ready && !XPending(display)) {
            XWindowAttributes attributes{};
            Window focus = 0;
            int revert = 0;
            XGetInputFocus(display, &focus, &revert);
            if (focus == window) {
                ready = true;
                std::printf("ready %lu\n", window);
                std::fflush(stdout);
            } else if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable) {
                XSetInputFocus(display, window, RevertToParent, CurrentTime);
                XSync(display, False);
            } else if (++attempts % 10 == 0) {
                XMapRaised(display, window);
            }
            pollfd pfd{fd, POLLIN, 0};
            poll(&pfd, 1, ready ? 0 : 50);
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == KeyPress || event.type == KeyRelease) {
            const KeySym keysym = XLookupKeysym(&event.xkey, 0);
            const char* name = XKeysymToString(keysym);
            std::printf("%s %s\n", event.type == KeyPress ? "press" : "release", name ? name : "NoSymbol");
            std::fflush(stdout);
        }
    }
}
