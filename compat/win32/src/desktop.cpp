#include "win32/desktop.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include "win32/process.h"
#include "window_table.h"
#include "x11_connection.h"

namespace {

using win32::WindowKind;
namespace x11 = win32::x11;

// The X window behind a handle of ours whose window still exists.
Window xWindowOf(HWND hwnd)
{
    HWND__* entry = win32::liveWindow(hwnd);
    if (!entry || entry->xwindow == None)
        return None;
    Display* d = x11::display();
    XWindowAttributes attributes{};
    x11::ErrorTrap trap;
    const bool exists = d && XGetWindowAttributes(d, entry->xwindow, &attributes);
    return trap.sync().empty() && exists ? entry->xwindow : None;
}

HWND handleOf(Window window)
{
    return window == None || window == PointerRoot ? nullptr : win32::handleForXWindow(window, WindowKind::Foreign);
}

bool rootPosition(Window window, int& x, int& y)
{
    Display* d = x11::display();
    Window child = None;
    x11::ErrorTrap trap;
    const bool translated = XTranslateCoordinates(d, window, x11::rootWindow(), 0, 0, &x, &y, &child);
    return trap.sync().empty() && translated;
}

Window parentOf(Window window)
{
    Display* d = x11::display();
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    x11::ErrorTrap trap;
    if (!XQueryTree(d, window, &root, &parent, &children, &count))
        return None;
    if (children)
        XFree(children);
    return parent;
}

bool hasWmState(Window window)
{
    return !x11::readProperty32(window, x11::atom("WM_STATE"), x11::atom("WM_STATE")).empty();
}

// The client window inside a window manager's frame (the one with WM_STATE), breadth first.
Window clientIn(Window frame)
{
    Display* d = x11::display();
    std::vector<Window> level{frame};
    for (int depth = 0; depth < 4 && !level.empty(); ++depth) {
        std::vector<Window> next;
        for (Window window : level) {
            if (hasWmState(window))
                return window;
            Window root = None, parent = None;
            Window* children = nullptr;
            unsigned count = 0;
            x11::ErrorTrap trap;
            if (XQueryTree(d, window, &root, &parent, &children, &count) && children) {
                next.insert(next.end(), children, children + count);
                XFree(children);
            }
        }
        level = std::move(next);
    }
    return frame;
}

} // namespace

HWND GetForegroundWindow()
{
    Display* d = x11::display();
    if (!d)
        return nullptr;
    if (x11::windowManagerRunning()) {
        const auto active = x11::readProperty32(x11::rootWindow(), x11::atom("_NET_ACTIVE_WINDOW"), XA_WINDOW);
        if (!active.empty() && active.front() != None)
            return handleOf(active.front());
    }
    Window focus = None;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    return handleOf(focus);
}

HWND SetFocus(HWND hWnd)
{
    Display* d = x11::display();
    const Window window = xWindowOf(hWnd);
    // A window that closed in the meantime: nothing to focus, and no error to die of.
    if (!d || window == None)
        return nullptr;
    HWND previous = GetForegroundWindow();
    x11::ErrorTrap trap;
    if (x11::windowManagerRunning()) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = x11::atom("_NET_ACTIVE_WINDOW");
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2; // a pager-like request: the window manager should obey
        event.xclient.data.l[1] = CurrentTime;
        XSendEvent(d, x11::rootWindow(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    } else {
        XSetInputFocus(d, window, RevertToParent, CurrentTime);
    }
    trap.sync();
    return previous;
}

BOOL GetWindowRect(HWND hWnd, RECT* lpRect)
{
    const Window window = xWindowOf(hWnd);
    int x = 0, y = 0;
    if (!lpRect || window == None || !rootPosition(window, x, y))
        return FALSE;
    Display* d = x11::display();
    Window root = None;
    int localX = 0, localY = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    x11::ErrorTrap trap;
    if (!XGetGeometry(d, window, &root, &localX, &localY, &width, &height, &border, &depth) || !trap.sync().empty())
        return FALSE;
    *lpRect = {x, y, x + static_cast<LONG>(width), y + static_cast<LONG>(height)};
    return TRUE;
}

HWND WindowFromPoint(POINT Point)
{
    Display* d = x11::display();
    if (!d)
        return nullptr;
    Window current = x11::rootWindow();
    Window deepest = None;
    for (int depth = 0; depth < 32; ++depth) {
        Window child = None;
        int x = 0, y = 0;
        x11::ErrorTrap trap;
        if (!XTranslateCoordinates(d, x11::rootWindow(), current, Point.x, Point.y, &x, &y, &child)
            || !trap.sync().empty() || child == None)
            break;
        deepest = child;
        current = child;
    }
    return handleOf(deepest);
}

HWND GetAncestor(HWND hwnd, UINT gaFlags)
{
    Window window = xWindowOf(hwnd);
    if (window == None)
        return nullptr;
    const Window root = x11::rootWindow();
    if (gaFlags == GA_PARENT) {
        const Window parent = parentOf(window);
        return parent == root ? nullptr : handleOf(parent);
    }
    // A window manager puts the top-level window into a frame: the root's child is the frame,
    // the top-level window is the client inside it.
    if (hasWmState(window))
        return hwnd;
    for (Window parent = parentOf(window); parent != None && parent != root; parent = parentOf(window)) {
        window = parent;
        if (hasWmState(window))
            return handleOf(window);
    }
    return handleOf(clientIn(window));
}

BOOL SystemParametersInfoW(UINT uiAction, UINT, PVOID pvParam, UINT)
{
    Display* d = x11::display();
    if (uiAction != SPI_GETWORKAREA || !pvParam || !d)
        return FALSE;
    auto* area = static_cast<RECT*>(pvParam);
    *area = {0, 0, DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d))};
    if (!x11::windowManagerRunning())
        return TRUE;
    const auto desktops = x11::readProperty32(x11::rootWindow(), x11::atom("_NET_CURRENT_DESKTOP"), XA_CARDINAL);
    const auto areas = x11::readProperty32(x11::rootWindow(), x11::atom("_NET_WORKAREA"), XA_CARDINAL);
    const std::size_t index = desktops.empty() ? 0 : desktops.front() * 4;
    if (areas.size() >= index + 4) {
        const auto x = static_cast<LONG>(areas[index]), y = static_cast<LONG>(areas[index + 1]);
        *area = {x, y, x + static_cast<LONG>(areas[index + 2]), y + static_cast<LONG>(areas[index + 3])};
    }
    return TRUE;
}

int GetSystemMetrics(int nIndex)
{
    Display* d = x11::display();
    if (!d)
        return 0;
    if (nIndex == SM_CXSCREEN)
        return DisplayWidth(d, DefaultScreen(d));
    if (nIndex == SM_CYSCREEN)
        return DisplayHeight(d, DefaultScreen(d));
    return 0;
}

BOOL ClientToScreen(HWND hWnd, POINT* lpPoint)
{
    const Window window = xWindowOf(hWnd);
    int x = 0, y = 0;
    if (!lpPoint || window == None || !rootPosition(window, x, y))
        return FALSE;
    lpPoint->x += x;
    lpPoint->y += y;
    return TRUE;
}

DWORD GetWindowThreadProcessId(HWND hWnd, DWORD* lpdwProcessId)
{
    HWND__* entry = win32::liveWindow(hWnd);
    if (!entry)
        return 0;
    if (entry->kind != WindowKind::Foreign) {
        if (lpdwProcessId)
            *lpdwProcessId = GetCurrentProcessId();
        return GetCurrentThreadId();
    }
    // Other programs' threads are out of reach; their process id stands in for the thread.
    const auto pid = x11::readProperty32(entry->xwindow, x11::atom("_NET_WM_PID"), XA_CARDINAL);
    const DWORD process = pid.empty() ? 0 : static_cast<DWORD>(pid.front());
    if (lpdwProcessId)
        *lpdwProcessId = process;
    return process;
}

BOOL GetGUIThreadInfo(DWORD, PGUITHREADINFO pgui)
{
    // No caret and no per-thread GUI state exist on X11.
    if (pgui)
        pgui->rcCaret = {0, 0, 0, 0};
    return FALSE;
}

BOOL AttachThreadInput(DWORD, DWORD, BOOL)
{
    return FALSE;
}

BOOL GetCaretPos(POINT* lpPoint)
{
    if (lpPoint)
        *lpPoint = {0, 0};
    return FALSE;
}
