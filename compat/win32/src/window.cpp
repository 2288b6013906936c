// Windows over X11: the handle table, window classes, message-only windows, styles and
// placement, the cursor position.
//
// Limits: CreateWindowExA makes message-only windows (parent HWND_MESSAGE) only; visible
// windows come from GLFW. No creation messages (WM_NCCREATE, WM_CREATE) are sent.
// DestroyWindow destroys message-only windows only: GLFW destroys its own.
#include <mutex>
#include <string>
#include <utility>
#include <unordered_map>
#include <unordered_set>

#include <X11/Xutil.h>

#include "message_queue.h"
#include "window_style.h"
#include "window_table.h"
#include "x11_connection.h"

namespace win32 {

namespace {

// Handles are never freed (a dead handle stays known as dead), so the tables are never
// destroyed either: they keep every handle reachable until the process ends.
std::mutex g_tableMutex;
// Every handle ever made stays here, dead or alive, so liveWindow can tell a stale handle from one
// the table never issued.
std::unordered_set<HWND>& g_handles = *new std::unordered_set<HWND>;
// Holds only windows that still have a live entry: markDead erases the X window, so a later window
// reusing that id gets a new handle.
std::unordered_map<Window, HWND>& g_byXWindow = *new std::unordered_map<Window, HWND>;
std::unordered_map<std::string, WNDPROC>& g_classes = *new std::unordered_map<std::string, WNDPROC>;
// Set on first use, so the DestroyNotify, PropertyNotify and MapNotify handlers are registered
// only once.
bool g_followingGlfwWindows = false;

// The caller must hold g_tableMutex. Message-only windows have no X window and go into g_handles
// alone.
HWND addEntry(HWND__* entry)
{
    g_handles.insert(entry);
    if (entry->xwindow != None)
        g_byXWindow[entry->xwindow] = entry;
    return entry;
}

// Takes g_tableMutex itself, so it must not be called while the lock is held.
HWND entryOfXWindow(Window window)
{
    std::lock_guard lock(g_tableMutex);
    auto it = g_byXWindow.find(window);
    return it == g_byXWindow.end() ? nullptr : it->second;
}

// The entry stays in g_handles with alive false. Queued messages are dropped after the lock is
// released.
void markDead(HWND hwnd)
{
    {
        std::lock_guard lock(g_tableMutex);
        hwnd->alive = false;
        if (hwnd->xwindow != None)
            g_byXWindow.erase(hwnd->xwindow);
    }
    discardMessages(hwnd);
}

// GLFW windows are watched on our connection: their destruction ends the handle, and
// their state property is kept over withdraw (see followWindowState).
void followGlfwWindows()
{
    if (g_followingGlfwWindows)
        return;
    g_followingGlfwWindows = true;
    // Runs from processEvents for any destroyed window; windows without an entry are ignored.
    x11::addEventHandler(DestroyNotify, [](XEvent& event) {
        if (HWND hwnd = entryOfXWindow(event.xdestroywindow.window))
            markDead(hwnd);
    });
    for (int type : {PropertyNotify, MapNotify}) {
        x11::addEventHandler(type, [](XEvent& event) {
            // Only GLFW windows get their states restored; other kinds with an entry are skipped.
            HWND hwnd = entryOfXWindow(event.xany.window);
            if (hwnd && hwnd->kind == WindowKind::Glfw)
                followWindowState(*hwnd, event);
        });
    }
}

// Hiding withdraws the window rather than only unmapping it. The flush sends the request at once,
// because no reply follows it.
void setMapped(Display* display, Window window, bool mapped)
{
    if (mapped)
        XMapWindow(display, window);
    else
        XWithdrawWindow(display, window, DefaultScreen(display));
    XFlush(display);
}

} // namespace

// A window already known returns its existing handle, so one X window always maps to one handle,
// whatever kind is asked for later.
HWND handleForXWindow(Window window, WindowKind kind)
{
    if (window == None)
        return nullptr;
    if (HWND known = entryOfXWindow(window))
        return known;
    // The entry is built and, for GLFW windows, set up outside the lock, because those X calls
    // wait on the server.
    auto* entry = new HWND__{.kind = kind, .xwindow = window, .thread = std::this_thread::get_id()};
    if (kind == WindowKind::Glfw) {
        if (Display* display = x11::display()) {
            followGlfwWindows();
            // Errors are only collected by the trap, so a GLFW window destroyed in the meantime
            // ends nothing.
            x11::ErrorTrap trap;
            XSelectInput(display, window, StructureNotifyMask | PropertyChangeMask);
            initialiseGlfwWindowStyles(*entry);
            trap.sync();
        }
    }
    std::lock_guard lock(g_tableMutex);
    // Another thread may have registered the same window while this one was unlocked; its handle
    // wins and this entry is deleted.
    auto [it, inserted] = g_byXWindow.try_emplace(window, entry);
    if (!inserted) {
        delete entry;
        return it->second;
    }
    return addEntry(entry);
}

HWND__* liveWindow(HWND hwnd)
{
    std::lock_guard lock(g_tableMutex);
    // Membership is checked before the pointer is read, so a pointer the table never issued is
    // rejected without being dereferenced.
    return g_handles.contains(hwnd) && hwnd->alive ? hwnd : nullptr;
}

} // namespace win32

using win32::liveWindow;
using win32::WindowKind;

// A duplicate class name returns 0 and keeps the first procedure. Atoms follow the class count:
// the first class gets 0xC001, the second 0xC002.
ATOM RegisterClassA(const WNDCLASSA* windowClass)
{
    if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc)
        return 0;
    std::lock_guard lock(win32::g_tableMutex);
    auto [it, inserted] = win32::g_classes.try_emplace(windowClass->lpszClassName, windowClass->lpfnWndProc);
    return inserted ? static_cast<ATOM>(0xC000 + win32::g_classes.size()) : 0;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR, DWORD style, int, int, int, int, HWND parent,
                     HMENU, HINSTANCE, LPVOID)
{
    // Every parent other than HWND_MESSAGE returns null, and so does a class that was never
    // registered.
    if (parent != HWND_MESSAGE || !className)
        return nullptr;
    std::lock_guard lock(win32::g_tableMutex);
    auto it = win32::g_classes.find(className);
    if (it == win32::g_classes.end())
        return nullptr;
    return win32::addEntry(new HWND__{.kind = WindowKind::MessageOnly,
                                      .thread = std::this_thread::get_id(),
                                      .proc = it->second,
                                      .style = static_cast<LONG_PTR>(style),
                                      .exStyle = static_cast<LONG_PTR>(exStyle)});
}

// Only message-only windows can be destroyed here; every other kind returns FALSE and its entry is
// left unchanged.
BOOL DestroyWindow(HWND hwnd)
{
    HWND__* window = liveWindow(hwnd);
    if (!window || window->kind != WindowKind::MessageOnly)
        return FALSE;
    // WM_DESTROY goes to the procedure while the handle is still live, so the procedure can still
    // use it.
    if (window->proc)
        window->proc(hwnd, WM_DESTROY, 0, 0);
    win32::markDead(hwnd);
    return TRUE;
}

BOOL IsWindow(HWND hwnd)
{
    return liveWindow(hwnd) ? TRUE : FALSE;
}

// Every command except SW_HIDE shows the window. The result is the visibility before the call,
// read from the server.
BOOL ShowWindow(HWND hwnd, int command)
{
    HWND__* window = liveWindow(hwnd);
    Display* display = win32::x11::display();
    if (!window || window->kind == WindowKind::MessageOnly || !display)
        return FALSE;
    const bool wasVisible = win32::x11::isMapped(window->xwindow);
    win32::setMapped(display, window->xwindow, command != SW_HIDE);
    return wasVisible ? TRUE : FALSE;
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index)
{
    HWND__* window = liveWindow(hwnd);
    if (!window)
        return 0;
    switch (index) {
    case GWL_STYLE:
        return window->style;
    case GWL_EXSTYLE:
        return window->exStyle;
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(window->proc);
    case GWLP_USERDATA:
        return window->userData;
    default:
        return 0;
    }
}

// Returns the value before the change, or 0 for an unknown index. Style changes are pushed to the
// window-manager hints at once.
LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value)
{
    HWND__* window = liveWindow(hwnd);
    if (!window)
        return 0;
    LONG_PTR previous = 0;
    switch (index) {
    case GWL_STYLE:
        previous = std::exchange(window->style, value);
        win32::applyStyle(*window);
        break;
    case GWL_EXSTYLE:
        previous = std::exchange(window->exStyle, value);
        win32::applyExtendedStyle(*window);
        break;
    case GWLP_WNDPROC:
        previous = reinterpret_cast<LONG_PTR>(std::exchange(window->proc, reinterpret_cast<WNDPROC>(value)));
        break;
    case GWLP_USERDATA:
        previous = std::exchange(window->userData, value);
        break;
    default:
        break;
    }
    return previous;
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    HWND__* window = liveWindow(hwnd);
    if (!window)
        return FALSE;
    Display* display = win32::x11::display();
    // Message-only windows report success and nothing changes.
    if (window->kind == WindowKind::MessageOnly || !display)
        return TRUE;
    if (!(flags & SWP_NOZORDER)) {
        // Topmost is kept in the extended style too, so GetWindowLongPtrW(GWL_EXSTYLE) shows it.
        // The window manager is asked rather than the stacking order changed.
        if (insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST) {
            const bool topmost = insertAfter == HWND_TOPMOST;
            window->exStyle = topmost ? (window->exStyle | WS_EX_TOPMOST) : (window->exStyle & ~WS_EX_TOPMOST);
            win32::changeWindowStates(*window, win32::StateAbove, topmost);
        } else if (insertAfter == HWND_BOTTOM) {
            XLowerWindow(display, window->xwindow);
        } else {
            // Any other insertAfter, HWND_TOP or a window handle, only raises the window; no
            // placement relative to that window is made.
            XRaiseWindow(display, window->xwindow);
        }
    }
    if (!(flags & SWP_NOMOVE)) {
        XMoveWindow(display, window->xwindow, x, y);
        // Another program's window is only moved; its hints are its own.
        if (window->kind == WindowKind::Glfw)
            win32::hintPosition(*window, x, y);
    }
    // A width or height of zero or less leaves the size as it is.
    if (!(flags & SWP_NOSIZE) && width > 0 && height > 0)
        XResizeWindow(display, window->xwindow, static_cast<unsigned>(width), static_cast<unsigned>(height));
    // When both flags are given, SWP_SHOWWINDOW wins.
    if (flags & (SWP_SHOWWINDOW | SWP_HIDEWINDOW))
        win32::setMapped(display, window->xwindow, (flags & SWP_SHOWWINDOW) != 0);
    XFlush(display);
    return TRUE;
}

BOOL GetCursorPos(POINT* point)
{
    Display* display = win32::x11::display();
    if (!point || !display)
        return FALSE;
    Window root = None, child = None;
    int rootX = 0, rootY = 0, childX = 0, childY = 0;
    unsigned mask = 0;
    // The position is relative to the root window, i.e. in screen coordinates.
    if (!XQueryPointer(display, win32::x11::rootWindow(), &root, &child, &rootX, &rootY, &childX, &childY, &mask))
        return FALSE;
    point->x = rootX;
    point->y = rootY;
    return TRUE;
}
