// A plain X client that takes the keyboard focus and prints every key it receives, one line
// each: "press <keysym>" or "release <keysym>" (names as XKeysymToString gives them). Its first
// line is "ready <window id>" once it is mapped and focused. Tests use it as "the program the
// user is typing in". Optional arguments: x y width height of the window.
// A key grab that activates takes the focus away for its time: that prints "grabbed", so a test
// can tell a key that went through another client's grab from one that came straight here.
// Like a text editor, it pastes on Shift+Insert: it asks for CLIPBOARD, then PRIMARY, as
// UTF8_STRING and prints "paste <selection> <text as hex>" ("-" when the selection has no owner
// or refuses). Large (INCR) transfers are not read.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <poll.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

void printPaste(Display* display, const XSelectionEvent& event)
{
    char* selection = XGetAtomName(display, event.selection);
    std::string hex = "-";
    unsigned char* data = nullptr;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    if (event.property != None &&
        XGetWindowProperty(display, event.requestor, event.property, 0, 1 << 24, True, AnyPropertyType, &type,
                           &format, &count, &remaining, &data) == Success &&
        format == 8) {
        hex.clear();
        for (unsigned long i = 0; i < count; ++i) {
            char byte[3];
            std::snprintf(byte, sizeof byte, "%02x", data[i]);
            hex += byte;
        }
    }
    if (data)
        XFree(data);
    std::printf("paste %s %s\n", selection, hex.c_str());
    std::fflush(stdout);
    XFree(selection);
}

} // namespace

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
    XSelectInput(display, window, KeyPressMask | KeyReleaseMask | StructureNotifyMask | FocusChangeMask);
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
            if (event.type == KeyPress && keysym == XK_Insert && (event.xkey.state & ShiftMask)) {
                const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
                XConvertSelection(display, XInternAtom(display, "CLIPBOARD", False), utf8,
                                  XInternAtom(display, "KEY_RECORDER_CLIPBOARD", False), window, event.xkey.time);
                XConvertSelection(display, XA_PRIMARY, utf8, XInternAtom(display, "KEY_RECORDER_PRIMARY", False),
                                  window, event.xkey.time);
            }
        } else if (event.type == SelectionNotify) {
            printPaste(display, event.xselection);
        } else if (event.type == FocusOut && event.xfocus.mode == NotifyGrab) {
            std::printf("grabbed\n");
            std::fflush(stdout);
        }
    }
}
