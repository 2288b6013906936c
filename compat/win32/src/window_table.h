#pragma once
// The table behind HWND. A handle points at one entry, made on first sight of its window
// and kept (marked dead when the window goes) so that a stale handle is never dangling.
#include <thread>

#include <X11/Xlib.h>

#include "win32/window.h"

struct HWND__ {
    enum class Kind { Glfw, MessageOnly, Foreign };

    Kind kind;
    Window xwindow = None;
    std::thread::id thread;
    WNDPROC proc = nullptr;
    LONG_PTR style = 0;
    LONG_PTR exStyle = 0;
    LONG_PTR userData = 0;
    // EWMH states the window should keep over hide and show (window managers drop
    // _NET_WM_STATE when a window is withdrawn); bits of WindowState.
    unsigned keptStates = 0;
    bool alive = true;
};

namespace win32 {

using WindowKind = HWND__::Kind;

// The handle of an X window, made on first use. For GLFW windows the table also follows
// the window's destruction and state changes on the layer's own connection.
HWND handleForXWindow(Window window, WindowKind kind);

// The entry behind a handle when the handle is ours and its window still exists.
HWND__* liveWindow(HWND hwnd);

} // namespace win32
