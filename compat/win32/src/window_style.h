#pragma once
// Windows styles carried over to X11 window-manager hints.
#include "window_table.h"

namespace win32 {

enum WindowState : unsigned {
    StateSkipTaskbar = 1u << 0,
    StateSkipPager = 1u << 1,
    StateAbove = 1u << 2,
};

// Extended styles: no taskbar button, no activation on show.
void applyExtendedStyle(HWND__& window);
// Styles: the frame functions (minimise, maximise, resize, close) as Motif hints.
void applyStyle(HWND__& window);
// Adds or removes EWMH states, through the window manager when the window is mapped.
void changeWindowStates(HWND__& window, unsigned states, bool add);
// The position a program gave the window, for the window manager to keep when it shows it.
void hintPosition(HWND__& window, int x, int y);
// The styles a GLFW window starts with, read from its hints.
void initialiseGlfwWindowStyles(HWND__& window);
// Keeps the window's states when a window manager drops them on withdraw (PropertyNotify
// and MapNotify events of the window).
void followWindowState(HWND__& window, const XEvent& event);

} // namespace win32
