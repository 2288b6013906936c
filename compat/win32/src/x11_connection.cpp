/*
 * Opens one shared Xlib connection on first use, with an unmapped helper window, and builds atom
 * caching, event routing by type, 32-bit property access and scoped error capture on top of it.
 * connection() runs open() once; the accessors reach it through connection(), so the first call of
 * any of them opens it, and a missing display makes them return empty results. Handlers are
 * registered by event type and called from processEvents under g_eventMutex. Each ErrorTrap
 * records the serial of its first request; onXError gives every error to the newest trap it
 * reaches, and sync() waits for the server before the caught errors are read.
 */
#include "x11_connection.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include <poll.h>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace win32::x11 {

namespace {

// All fields stay at their defaults when no display could be opened.
struct Connection {
    Display* display = nullptr;
    Window root = None;
    Window helper = None;
};

struct HandlerEntry {
    int id;
    int type;
    std::shared_ptr<EventHandler> handler;
};

// errors points into the trap that owns this entry, and the entry is removed in that trap's
// destructor.
struct TrapEntry {
    unsigned long firstSerial;
    std::vector<XErrorEvent>* errors;
};

std::once_flag g_openOnce;
Connection g_connection;

std::mutex g_handlersMutex;
std::vector<HandlerEntry> g_handlers;
int g_nextHandlerId = 1;

// One thread routes events at a time; recursive because a handler may wait for a reply.
std::recursive_mutex g_eventMutex;

std::mutex g_atomsMutex;
std::unordered_map<std::string, Atom> g_atoms;

std::mutex g_trapsMutex;
std::vector<TrapEntry> g_traps;

int onXError(Display* display, XErrorEvent* error)
{
    // Errors on other connections, such as GLFW's, are ignored.
    if (display != g_connection.display)
        return 0;
    std::lock_guard lock(g_trapsMutex);
    // Traps are searched newest first. With an outer trap at serial 100 and an inner one at 120,
    // an error at 125 goes to the inner trap and one at 110 to the outer trap.
    for (auto it = g_traps.rbegin(); it != g_traps.rend(); ++it) {
        if (error->serial >= it->firstSerial) {
            it->errors->push_back(*error);
            break;
        }
    }
    return 0;
}

void open()
{
    // Must precede every other Xlib call of the process: HTTP workers wake GLFW from their threads.
    XInitThreads();
    // Process-wide on purpose: the default handler exits, also for errors on GLFW's connection.
    XSetErrorHandler(onXError);
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    g_connection.root = DefaultRootWindow(display);
    // A 1×1 window placed off screen and never mapped; it only receives selection and property
    // traffic.
    g_connection.helper = XCreateSimpleWindow(display, g_connection.root, -10, -10, 1, 1, 0, 0, 0);
    XSelectInput(display, g_connection.helper, PropertyChangeMask);
    // Auto-repeat as Windows reports it: repeated presses without releases in between.
    Bool supported = False;
    XkbSetDetectableAutoRepeat(display, True, &supported);
    XFlush(display);
    // The display is stored only after the helper window and auto-repeat are set up.
    g_connection.display = display;
    addEventHandler(MappingNotify, [](XEvent& event) { XRefreshKeyboardMapping(&event.xmapping); });
}

const Connection& connection()
{
    std::call_once(g_openOnce, open);
    return g_connection;
}

void route(XEvent& event)
{
    // Handlers are copied under the lock and called after it is released, so a handler may add or
    // remove handlers. The shared_ptr keeps a removed handler alive until its call ends.
    std::vector<std::shared_ptr<EventHandler>> snapshot;
    {
        std::lock_guard lock(g_handlersMutex);
        for (const auto& entry : g_handlers)
            if (entry.type == event.type)
                snapshot.push_back(entry.handler);
    }
    for (const auto& handler : snapshot)
        (*handler)(event);
}

Bool isTimestampProperty(Display*, XEvent* event, XPointer arg)
{
    return event->type == PropertyNotify && event->xproperty.window == g_connection.helper
        && event->xproperty.atom == *reinterpret_cast<Atom*>(arg);
}

} // namespace

Display* display()
{
    return connection().display;
}

int connectionFd()
{
    Display* d = display();
    return d ? ConnectionNumber(d) : -1;
}

Window rootWindow()
{
    return connection().root;
}

Window helperWindow()
{
    return connection().helper;
}

Atom atom(const char* name)
{
    Display* d = display();
    if (!d)
        return None;
    std::lock_guard lock(g_atomsMutex);
    // The lookup, interning and caching all happen under the lock, so a name is interned once.
    auto [it, inserted] = g_atoms.try_emplace(name, None);
    if (inserted)
        it->second = XInternAtom(d, name, False);
    return it->second;
}

int addEventHandler(int type, EventHandler handler)
{
    std::lock_guard lock(g_handlersMutex);
    // Ids start at 1 and only grow, so an id is never handed out twice.
    const int id = g_nextHandlerId++;
    g_handlers.push_back({id, type, std::make_shared<EventHandler>(std::move(handler))});
    return id;
}

void removeEventHandler(int handlerId)
{
    std::lock_guard lock(g_handlersMutex);
    std::erase_if(g_handlers, [handlerId](const HandlerEntry& entry) { return entry.id == handlerId; });
}

void processEvents()
{
    Display* d = display();
    if (!d)
        return;
    std::lock_guard lock(g_eventMutex);
    while (XPending(d) > 0) {
        XEvent event;
        XNextEvent(d, &event);
        // The data of a GenericEvent is fetched before routing and freed after it, so handlers can
        // read xcookie.data only during their call.
        const bool hasData = event.type == GenericEvent && XGetEventData(d, &event.xcookie);
        route(event);
        if (hasData)
            XFreeEventData(d, &event.xcookie);
    }
}

bool waitReadable(std::chrono::milliseconds timeout)
{
    Display* d = display();
    if (!d)
        return false;
    // QueuedAfterFlush also sends pending requests before counting what is queued.
    if (XEventsQueued(d, QueuedAfterFlush) > 0)
        return true;
    pollfd pfd{ConnectionNumber(d), POLLIN, 0};
    // A negative timeout is clamped to 0, so poll returns at once.
    return poll(&pfd, 1, static_cast<int>(std::max<long long>(timeout.count(), 0))) > 0;
}

std::vector<unsigned long> readProperty32(Window window, Atom property, Atom type)
{
    Display* d = display();
    std::vector<unsigned long> values;
    if (!d)
        return values;
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    ErrorTrap trap;
    // Up to 4096 values are read. A missing property, a different type or a format other than 32
    // leaves the vector empty.
    if (XGetWindowProperty(d, window, property, 0, 4096, False, type, &actualType, &format, &count, &after, &data)
            == Success
        && format == 32) {
        const auto* longs = reinterpret_cast<const unsigned long*>(data);
        values.assign(longs, longs + count);
    }
    if (data)
        XFree(data);
    trap.sync();
    return values;
}

void writeProperty32(Window window, Atom property, Atom type, const std::vector<unsigned long>& values)
{
    if (Display* d = display())
        XChangeProperty(d, window, property, type, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(values.data()), static_cast<int>(values.size()));
}

bool isMapped(Window window)
{
    Display* d = display();
    if (!d)
        return false;
    XWindowAttributes attributes;
    ErrorTrap trap;
    const bool known = XGetWindowAttributes(d, window, &attributes) != 0;
    return trap.sync().empty() && known && attributes.map_state != IsUnmapped;
}

bool windowManagerRunning()
{
    const Atom check = atom("_NET_SUPPORTING_WM_CHECK");
    const auto wmWindow = readProperty32(rootWindow(), check, XA_WINDOW);
    if (wmWindow.size() != 1)
        return false;
    // A window manager that was killed leaves the root property naming a window that is gone.
    const auto confirmed = readProperty32(static_cast<Window>(wmWindow[0]), check, XA_WINDOW);
    return confirmed == wmWindow;
}

Time serverTime()
{
    Display* d = display();
    if (!d)
        return CurrentTime;
    std::lock_guard lock(g_eventMutex);
    Atom property = atom("MORROWPAD_TIMESTAMP");
    // Appending zero bytes changes nothing but makes the server send a PropertyNotify that carries
    // its current time.
    XChangeProperty(d, g_connection.helper, property, XA_STRING, 8, PropModeAppend, nullptr, 0);
    XEvent event;
    // Blocks until that event arrives while other events stay queued; g_eventMutex stops
    // processEvents on another thread from taking it first.
    XIfEvent(d, &event, isTimestampProperty, reinterpret_cast<XPointer>(&property));
    return event.xproperty.time;
}

ErrorTrap::ErrorTrap()
{
    Display* d = display();
    if (!d)
        return;
    // Errors of requests from this serial on belong to this trap.
    firstSerial_ = NextRequest(d);
    std::lock_guard lock(g_trapsMutex);
    g_traps.push_back({firstSerial_, &errors_});
}

ErrorTrap::~ErrorTrap()
{
    std::lock_guard lock(g_trapsMutex);
    // Entries are matched by the address of this trap's error list, so nested traps remove only
    // their own entry.
    std::erase_if(g_traps, [this](const TrapEntry& entry) { return entry.errors == &errors_; });
}

std::vector<XErrorEvent> ErrorTrap::sync()
{
    if (Display* d = display())
        XSync(d, False);
    std::lock_guard lock(g_trapsMutex);
    return errors_;
}

} // namespace win32::x11
