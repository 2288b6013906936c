/*
 * Starts an Xvfb child that picks a free display and reports its number through a pipe, then
 * exports DISPLAY for everything started after it. When asked, it then starts openbox and waits
 * until openbox both announces itself on the root window and frames a probe window. The order
 * matters: the display number must be read before DISPLAY is set, and openbox is started against
 * that display. The last server constructed is published for currentXServer until it is destroyed.
 */
#include "XServer.h"

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace testsupport {

namespace {

// Set at the end of a successful constructor, and cleared by the destructor only while it still
// points at that object.
XServer* g_current = nullptr;

// Xvfb writes its display number to the inherited descriptor once it accepts clients.
std::string readDisplayNumber(int fd)
{
    std::string number;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd pfd{fd, POLLIN, 0};
        if (poll(&pfd, 1, 100) <= 0)
            continue;
        char c;
        const ssize_t n = read(fd, &c, 1);
        if (n <= 0)
            break;
        if (c == '\n')
            return number;
        number.push_back(c);
    }
    throw std::runtime_error("Xvfb did not report a display number");
}

bool hasWindowManager(Display* display)
{
    // Checks only that the root window holds a one-window _NET_SUPPORTING_WM_CHECK property; a
    // missing property gives a count of 0.
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                          XA_WINDOW, &type, &format, &count, &after, &data);
    const bool found = status == Success && count == 1;
    if (data)
        XFree(data);
    return found;
}

// openbox announces itself before it manages windows, and a window mapped in between is
// never framed; a probe window that it frames proves it ready.
bool managesWindows(Display* display)
{
    const Atom wmState = XInternAtom(display, "WM_STATE", False);
    const Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    XMapWindow(display, probe);
    XSync(display, False);
    bool managed = false;
    // Up to 25 checks 20 ms apart, about half a second per probe, for the WM_STATE property that a
    // managing window manager puts on the window.
    for (int attempt = 0; attempt < 25 && !managed; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        managed = XGetWindowProperty(display, probe, wmState, 0, 1, False, AnyPropertyType, &type, &format, &count,
                                     &after, &data)
                == Success
            && count == 1;
        if (data)
            XFree(data);
    }
    // Each probe is destroyed, so repeated calls from the retry loop leave no windows behind.
    XDestroyWindow(display, probe);
    XSync(display, False);
    return managed;
}

} // namespace

XServer::XServer(XServerOptions options)
{
    int fds[2];
    if (pipe(fds) != 0)
        throw std::runtime_error("pipe failed");
    // The read end is close-on-exec so programs started later don't inherit it; the write end must
    // be inherited, because its number is passed to -displayfd.
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    xvfb_ = std::make_unique<ChildProcess>(std::vector<std::string>{
        "Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", options.screen,
        "-nolisten", "tcp", "-noreset"});
    // The parent closes its copy of the write end, so if Xvfb exits without writing, the read sees
    // end of file instead of waiting until the deadline.
    close(fds[1]);
    try {
        display_ = ":" + readDisplayNumber(fds[0]);
    } catch (...) {
        close(fds[0]);
        throw;
    }
    close(fds[0]);
    setenv("DISPLAY", display_.c_str(), 1);
    if (options.windowManager)
        startWindowManager();
    g_current = this;
}

XServer::~XServer()
{
    if (g_current == this)
        g_current = nullptr;
    if (windowManager_)
        windowManager_->stop();
    xvfb_->stop();
}

void XServer::startWindowManager()
{
    windowManager_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"openbox", "--sm-disable"},
        ChildOptions{.captureOutput = true});
    Display* display = XOpenDisplay(display_.c_str());
    if (!display)
        throw std::runtime_error("cannot connect to " + display_);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    bool ready = false;
    // managesWindows runs only once hasWindowManager succeeds; the loop ends when both hold or
    // after 20 s.
    while (!(ready = hasWindowManager(display) && managesWindows(display))
           && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    XCloseDisplay(display);
    if (!ready)
        throw std::runtime_error("openbox did not start: " + windowManager_->output());
}

bool XServer::alive() const
{
    // Each call opens and closes a fresh connection.
    Display* display = XOpenDisplay(display_.c_str());
    if (!display)
        return false;
    XCloseDisplay(display);
    return true;
}

XServer* currentXServer()
{
    return g_current;
}

} // namespace testsupport
