#include "DockPanel.h"

#include <stdexcept>

#include <X11/Xatom.h>

namespace testsupport {

DockPanel::DockPanel(Edge edge, int thickness)
    : display_(XOpenDisplay(nullptr))
{
    if (!display_)
        throw std::runtime_error("cannot open the X display");
    const int screen = DefaultScreen(display_);
    const int width = DisplayWidth(display_, screen);
    const int height = DisplayHeight(display_, screen);
    // _NET_WM_STRUT_PARTIAL: left, right, top, bottom, then the start and end of each strip.
    long strut[12] = {};
    int x = 0, y = 0, w = width, h = height;
    switch (edge) {
    case Edge::Left:
        w = thickness;
        strut[0] = thickness;
        strut[5] = height - 1;
        break;
    case Edge::Right:
        x = width - thickness;
        w = thickness;
        strut[1] = thickness;
        strut[7] = height - 1;
        break;
    case Edge::Top:
        h = thickness;
        strut[2] = thickness;
        strut[9] = width - 1;
        break;
    case Edge::Bottom:
        y = height - thickness;
        h = thickness;
        strut[3] = thickness;
        strut[11] = width - 1;
        break;
    }
    window_ = XCreateSimpleWindow(display_, RootWindow(display_, screen), x, y, static_cast<unsigned>(w),
                                  static_cast<unsigned>(h), 0, 0, 0);
    Atom dock = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&dock), 1);
    XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(strut), 12);
    XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_STRUT", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(strut), 4);
    XMapWindow(display_, window_);
    XSync(display_, False);
}

DockPanel::~DockPanel()
{
    XDestroyWindow(display_, window_);
    XCloseDisplay(display_);
}

} // namespace testsupport
