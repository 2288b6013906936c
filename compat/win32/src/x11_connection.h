#pragma once
// The layer's own X connection, shared by every X11 topic (windows, hotkeys, clipboard,
// hooks, raw input). GLFW keeps its own connection, and its event loop drops every event it
// does not know (root key presses, XFixes, selection traffic), so nothing here uses GLFW's.
//
// - Opened on first use, after XInitThreads: the clipboard may be read before GLFW starts.
//   display() is null when no X server can be reached; callers then report "nothing".
// - One unmapped helper window owns selections, receives conversions and property changes.
// - Held keys repeat as presses without releases (detectable auto-repeat), as on Windows.
// - Events are routed by type to the handlers the topics register; a handler filters for
//   its own windows and atoms. Routing happens in processEvents(), on the calling thread.
// - X errors never end the process: errors of requests made inside an ErrorTrap are
//   collected for that trap, all others are dropped (a foreign window that vanished is normal).
#include <chrono>
#include <functional>
#include <vector>

#include <X11/Xlib.h>

namespace win32::x11 {

Display* display();
int connectionFd();
Window rootWindow();
Window helperWindow();
Atom atom(const char* name);

using EventHandler = std::function<void(XEvent&)>;
// type: an X event type, an extension's event base plus offset, or GenericEvent.
int addEventHandler(int type, EventHandler handler);
void removeEventHandler(int handlerId);

// Reads everything the connection has and routes each event.
void processEvents();
// True when events are queued or the connection became readable within the timeout.
bool waitReadable(std::chrono::milliseconds timeout);

// 32-bit properties (atoms, cardinals, windows) as unsigned longs, the Xlib way; empty when
// the property or the window does not exist.
std::vector<unsigned long> readProperty32(Window window, Atom property, Atom type);
void writeProperty32(Window window, Atom property, Atom type, const std::vector<unsigned long>& values);

// Whether the window is mapped; false for a window that no longer exists.
bool isMapped(Window window);

// True when an EWMH window manager runs (its check window exists, not just a stale property).
bool windowManagerRunning();

// A server timestamp (selection ownership must not use CurrentTime).
Time serverTime();

class ErrorTrap {
public:
    ErrorTrap();
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    // Waits until the server has handled every request made so far; returns the errors
    // caused by the requests made since the trap was set.
    std::vector<XErrorEvent> sync();

private:
    unsigned long firstSerial_ = 0;
    std::vector<XErrorEvent> errors_;
};

} // namespace win32::x11
