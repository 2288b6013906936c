#pragma once
// A panel docked along one edge of the screen that reserves its strip, as a desktop's taskbar
// does: a window manager leaves the strip out of the work area (_NET_WORKAREA). It has its own
// X connection and goes away with the object.
#include <X11/Xlib.h>

namespace testsupport {

class DockPanel {
public:
    enum class Edge { Left, Right, Top, Bottom }; // the order of _NET_WM_STRUT_PARTIAL

    DockPanel(Edge edge, int thickness);
    ~DockPanel();
    DockPanel(const DockPanel&) = delete;
    DockPanel& operator=(const DockPanel&) = delete;

private:
    Display* display_ = nullptr;
    Window window_ = 0;
};

} // namespace testsupport
