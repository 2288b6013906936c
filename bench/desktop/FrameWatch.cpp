/*
 * Watches the X server for new top-level windows, gives each a DAMAGE object, and keeps each
 * window's mapped state and map time from the events read. nextFrame is the one event loop behind
 * every wait, discardFrames and waitForMapped, so that state stays current whichever of them reads
 * the events; only the filter decides which damage ends a wait. A frame's time is when the harness
 * read the event.
 */
#include "FrameWatch.h"

#include <stdexcept>

#include <poll.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>

namespace bench {

namespace {

// Windows come and go under the watch (menus, frames, closed programs): a request on one that
// has gone is expected and must not end the harness.
int ignoreErrors(Display*, XErrorEvent*)
{
    // Installed process-wide by the constructor, so it silences X errors on every Xlib connection
    // in the process.
    return 0;
}

// Waits for the connection to have events, up to the deadline. What wakes the poll may be
// no event (an error of a request on a window that has gone): it waits on then.
bool waitForEvents(Display* display, Clock::time_point deadline)
{
    while (!XPending(display)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, static_cast<int>(left));
    }
    return true;
}

} // namespace

FrameWatch::FrameWatch()
{
    display_ = XOpenDisplay(nullptr);
    int errorBase = 0;
    if (!display_ || !XDamageQueryExtension(display_, &damageEventBase_, &errorBase))
        throw std::runtime_error("frame watch: no display with DAMAGE");
    XSetErrorHandler(&ignoreErrors);
    // SubstructureNotify on the root reports the creation of the root's children, the top-level
    // windows; windows made inside them are not seen.
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    XSync(display_, False);
}

FrameWatch::~FrameWatch()
{
    XCloseDisplay(display_);
}

void FrameWatch::handleCreated(unsigned long window)
{
    // The ids are dropped when their window is destroyed, so a reused id is given a new damage
    // object here.
    if (damages_.count(window))
        return;
    XSelectInput(display_, window, StructureNotifyMask);
    // ReportNonEmpty sends one notify when the damage goes from empty to non-empty; nextFrame
    // subtracts it so that the next drawing reports again.
    damages_[window] = XDamageCreate(display_, window, XDamageReportNonEmpty);
    XFlush(display_);
}

pid_t FrameWatch::windowPid(unsigned long window)
{
    const Atom pidAtom = XInternAtom(display_, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    pid_t pid = 0;
    if (XGetWindowProperty(display_, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success
        && count == 1 && format == 32)
        pid = static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data));
    if (data)
        XFree(data);
    return pid;
}

template <typename Filter>
std::optional<Frame> FrameWatch::nextFrame(Clock::time_point deadline, Filter takes)
{
    while (waitForEvents(display_, deadline)) {
        XEvent event;
        XNextEvent(display_, &event);
        const Clock::time_point received = Clock::now();
        if (event.type == CreateNotify) {
            handleCreated(event.xcreatewindow.window);
        } else if (event.type == DestroyNotify) {
            // The server frees the damage with the window and may hand the id to a new one.
            damages_.erase(event.xdestroywindow.window);
            mapped_.erase(event.xdestroywindow.window);
            mappedAt_.erase(event.xdestroywindow.window);
        } else if (event.type == MapNotify) {
            mapped_[event.xmap.window] = true;
            mappedAt_[event.xmap.window] = received;
        } else if (event.type == UnmapNotify) {
            mapped_[event.xunmap.window] = false;
        } else if (event.type == damageEventBase_ + XDamageNotify) {
            const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
            XDamageSubtract(display_, damage.damage, None, None);
            // The damage is cleared before the filter, so a rejected frame still re-arms reports
            // for that window.
            if (takes(damage.drawable))
                return Frame{received, damage.drawable};
        }
    }
    return std::nullopt;
}

std::optional<Frame> FrameWatch::waitForFirstFrame(pid_t pid, std::chrono::milliseconds timeout)
{
    return nextFrame(Clock::now() + timeout, [&](unsigned long window) { return windowPid(window) == pid; });
}

void FrameWatch::discardFrames()
{
    XSync(display_, False);
    // After XSync all events up to now are queued. A deadline of now, with a filter that rejects
    // everything, handles just those and returns.
    nextFrame(Clock::now(), [](unsigned long) { return false; });
    mappedAt_.clear();
}

std::optional<Clock::time_point> FrameWatch::waitForFrame(unsigned long window, std::chrono::milliseconds timeout)
{
    const auto frame = nextFrame(Clock::now() + timeout, [&](unsigned long drawn) { return drawn == window; });
    if (!frame)
        return std::nullopt;
    return frame->at;
}

bool FrameWatch::waitForMapped(unsigned long window, bool mapped, std::chrono::milliseconds timeout)
{
    const Clock::time_point deadline = Clock::now() + timeout;
    XWindowAttributes attributes{};
    // The current state is read first, so a window mapped before its event was read is not waited
    // for in vain. Viewable and unviewable both count as mapped.
    if (XGetWindowAttributes(display_, window, &attributes))
        mapped_[window] = attributes.map_state != IsUnmapped;
    while (mapped_[window] != mapped) {
        if (!waitForEvents(display_, deadline))
            return false;
        // Handles only the queued events, none of which ends the call, then checks the state
        // again.
        nextFrame(Clock::now(), [](unsigned long) { return false; });
    }
    return true;
}

std::optional<Clock::time_point> FrameWatch::mappedAt(unsigned long window) const
{
    const auto found = mappedAt_.find(window);
    if (found == mappedAt_.end())
        return std::nullopt;
    return found->second;
}

} // namespace bench
