// Windows styles as X11 window-manager hints:
// - no taskbar button (WS_EX_TOOLWINDOW without WS_EX_APPWINDOW): _NET_WM_STATE_SKIP_TASKBAR
//   and _NET_WM_STATE_SKIP_PAGER;
// - WS_EX_NOACTIVATE: WM_HINTS input = False and _NET_WM_USER_TIME = 0 (window managers
//   otherwise focus a window when it is mapped, whatever GLFW was told);
// - topmost (SetWindowPos HWND_TOPMOST): _NET_WM_STATE_ABOVE;
// - WS_MINIMIZEBOX, WS_MAXIMIZEBOX, WS_THICKFRAME, WS_SYSMENU: the functions of _MOTIF_WM_HINTS
//   (the decorations there stay GLFW's);
// - a position given with SetWindowPos: USPosition and PPosition in WM_NORMAL_HINTS, so that a
//   window manager shows the window there instead of placing it where it likes. GLFW writes
//   these hints anew at every change of size or resizability and drops the position then: a
//   window is to be moved again right before it is shown.
// Window managers drop _NET_WM_STATE when a window is withdrawn, so the states set here (and
// those a GLFW window had when its handle was made) are written back while it is hidden, or
// asked for again when it is shown: they hold over hide and show, as on Windows.
#include "window_style.h"

#include <algorithm>
#include <array>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include "glfw_connection.h"
#include "x11_connection.h"

namespace win32 {

namespace {

constexpr long kNetWmStateRemove = 0;
constexpr long kNetWmStateAdd = 1;
constexpr long kSourceApplication = 1;

constexpr unsigned long kMwmHintsFunctions = 1UL << 0;
constexpr unsigned long kMwmHintsDecorations = 1UL << 1;
constexpr unsigned long kMwmFuncResize = 1UL << 1;
constexpr unsigned long kMwmFuncMove = 1UL << 2;
constexpr unsigned long kMwmFuncMinimize = 1UL << 3;
constexpr unsigned long kMwmFuncMaximize = 1UL << 4;
constexpr unsigned long kMwmFuncClose = 1UL << 5;
constexpr int kMwmHintsLength = 5;

struct StateAtom {
    WindowState state;
    const char* name;
};

constexpr std::array kStateAtoms{
    StateAtom{StateSkipTaskbar, "_NET_WM_STATE_SKIP_TASKBAR"},
    StateAtom{StateSkipPager, "_NET_WM_STATE_SKIP_PAGER"},
    StateAtom{StateAbove, "_NET_WM_STATE_ABOVE"},
};

unsigned statesIn(const std::vector<unsigned long>& atoms)
{
    unsigned states = 0;
    for (const auto& entry : kStateAtoms)
        if (std::ranges::find(atoms, x11::atom(entry.name)) != atoms.end())
            states |= entry.state;
    return states;
}

// Rewrites the property with our states changed and every other atom kept.
void writeStates(Window window, unsigned states, bool add)
{
    const Atom netWmState = x11::atom("_NET_WM_STATE");
    auto atoms = x11::readProperty32(window, netWmState, XA_ATOM);
    for (const auto& entry : kStateAtoms) {
        if (!(states & entry.state))
            continue;
        const Atom atom = x11::atom(entry.name);
        std::erase(atoms, atom);
        if (add)
            atoms.push_back(atom);
    }
    x11::writeProperty32(window, netWmState, XA_ATOM, atoms);
}

void requestStates(Display* display, Window window, unsigned states, bool add)
{
    std::vector<Atom> atoms;
    for (const auto& entry : kStateAtoms)
        if (states & entry.state)
            atoms.push_back(x11::atom(entry.name));
    for (std::size_t i = 0; i < atoms.size(); i += 2) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = x11::atom("_NET_WM_STATE");
        event.xclient.format = 32;
        event.xclient.data.l[0] = add ? kNetWmStateAdd : kNetWmStateRemove;
        event.xclient.data.l[1] = static_cast<long>(atoms[i]);
        event.xclient.data.l[2] = i + 1 < atoms.size() ? static_cast<long>(atoms[i + 1]) : 0;
        event.xclient.data.l[3] = kSourceApplication;
        XSendEvent(display, x11::rootWindow(), False, SubstructureNotifyMask | SubstructureRedirectMask, &event);
    }
}

// GLFW changes its windows on its own connection, and what it asked may not have reached the
// server yet; ours must build on it.
void catchUpWithGlfw(const HWND__& window)
{
    if (window.kind == WindowKind::Glfw)
        syncGlfwConnection();
}

void setInputHint(Display* display, Window window, bool input)
{
    XWMHints* hints = XGetWMHints(display, window);
    XWMHints fresh{};
    XWMHints* target = hints ? hints : &fresh;
    target->flags |= InputHint;
    target->input = input ? True : False;
    XSetWMHints(display, window, target);
    if (hints)
        XFree(hints);
}

} // namespace

void changeWindowStates(HWND__& window, unsigned states, bool add)
{
    catchUpWithGlfw(window);
    window.keptStates = add ? (window.keptStates | states) : (window.keptStates & ~states);
    Display* display = x11::display();
    if (!display || window.xwindow == None)
        return;
    x11::ErrorTrap trap;
    // A mapped window's state belongs to the window manager; without one the property is ours.
    if (x11::isMapped(window.xwindow) && x11::windowManagerRunning())
        requestStates(display, window.xwindow, states, add);
    else
        writeStates(window.xwindow, states, add);
    trap.sync();
}

void applyExtendedStyle(HWND__& window)
{
    catchUpWithGlfw(window);
    const bool skipTaskbar = (window.exStyle & WS_EX_TOOLWINDOW) && !(window.exStyle & WS_EX_APPWINDOW);
    changeWindowStates(window, StateSkipTaskbar | StateSkipPager, skipTaskbar);
    Display* display = x11::display();
    if (!display || window.xwindow == None)
        return;
    const bool noActivate = (window.exStyle & WS_EX_NOACTIVATE) != 0;
    const Atom userTime = x11::atom("_NET_WM_USER_TIME");
    x11::ErrorTrap trap;
    setInputHint(display, window.xwindow, !noActivate);
    if (noActivate)
        x11::writeProperty32(window.xwindow, userTime, XA_CARDINAL, {0});
    else
        XDeleteProperty(display, window.xwindow, userTime);
    trap.sync();
}

void applyStyle(HWND__& window)
{
    catchUpWithGlfw(window);
    Display* display = x11::display();
    if (!display || window.xwindow == None)
        return;
    const Atom motifHints = x11::atom("_MOTIF_WM_HINTS");
    x11::ErrorTrap trap;
    auto hints = x11::readProperty32(window.xwindow, motifHints, motifHints);
    hints.resize(kMwmHintsLength, 0);
    unsigned long functions = kMwmFuncMove;
    if (window.style & WS_THICKFRAME)
        functions |= kMwmFuncResize;
    if (window.style & WS_MINIMIZEBOX)
        functions |= kMwmFuncMinimize;
    if (window.style & WS_MAXIMIZEBOX)
        functions |= kMwmFuncMaximize;
    if (window.style & WS_SYSMENU)
        functions |= kMwmFuncClose;
    hints[0] |= kMwmHintsFunctions;
    hints[1] = functions;
    x11::writeProperty32(window.xwindow, motifHints, motifHints, hints);
    trap.sync();
}

void hintPosition(HWND__& window, int x, int y)
{
    catchUpWithGlfw(window);
    Display* display = x11::display();
    if (!display || window.xwindow == None)
        return;
    XSizeHints* hints = XAllocSizeHints();
    if (!hints)
        return;
    x11::ErrorTrap trap;
    long supplied = 0;
    // GLFW's size limits and gravity stay as they are.
    if (!XGetWMNormalHints(display, window.xwindow, hints, &supplied))
        hints->flags = 0;
    hints->flags |= USPosition | PPosition;
    hints->x = x;
    hints->y = y;
    XSetWMNormalHints(display, window.xwindow, hints);
    XFree(hints);
    // GLFW maps the window on its own connection: the hint must be in the server before that.
    trap.sync();
}

void initialiseGlfwWindowStyles(HWND__& window)
{
    catchUpWithGlfw(window);
    // What a GLFW window carries on Windows: an application window, framed unless undecorated.
    window.exStyle = WS_EX_APPWINDOW;
    window.style = WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_SYSMENU | WS_MINIMIZEBOX;
    const Atom motifHints = x11::atom("_MOTIF_WM_HINTS");
    const auto hints = x11::readProperty32(window.xwindow, motifHints, motifHints);
    const bool undecorated = hints.size() >= 3 && (hints[0] & kMwmHintsDecorations) && hints[2] == 0;
    window.style |= undecorated ? WS_POPUP : (WS_CAPTION | WS_MAXIMIZEBOX | WS_THICKFRAME);
    window.keptStates = statesIn(x11::readProperty32(window.xwindow, x11::atom("_NET_WM_STATE"), XA_ATOM));
}

void followWindowState(HWND__& window, const XEvent& event)
{
    if (window.keptStates == 0)
        return;
    const Atom netWmState = x11::atom("_NET_WM_STATE");
    const bool withdrawn = event.type == PropertyNotify && event.xproperty.atom == netWmState
        && event.xproperty.state == PropertyDelete && !x11::isMapped(window.xwindow);
    x11::ErrorTrap trap;
    if (withdrawn) {
        // Back in the property before the next show, the window manager applies them at once.
        writeStates(window.xwindow, window.keptStates, true);
    } else if (event.type == MapNotify) {
        // Shown again before the withdrawal was seen: ask the window manager for what is missing.
        const unsigned present = statesIn(x11::readProperty32(window.xwindow, netWmState, XA_ATOM));
        const unsigned missing = window.keptStates & ~present;
        if (missing != 0 && x11::windowManagerRunning())
            requestStates(x11::display(), window.xwindow, missing, true);
    }
    trap.sync();
}

} // namespace win32
