/*
 * Creates a window on its own display connection and types it as a dock. It sets both the partial
 * and the older strut properties so a window manager reserves the strip, and sizes the window to
 * cover that strip. XSync makes the properties and the mapping reach the server before the
 * constructor returns.
 */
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
    // _NET_WM_STRUT_PARTIAL: the widths of the left, right, top and bottom strips (the order of
    // Edge), then the first and the last pixel of each strip along its edge.
    const auto side = static_cast<int>(edge);
    const bool vertical = edge == Edge::Left || edge == Edge::Right;
    long strut[12] = {};
    strut[side] = thickness;
    // Index 4 + 2*side holds the strip's first pixel, which stays 0, and the next index holds its
    // last pixel. For example, Bottom is side 3 on a 1024x768 screen, giving strut[3]=thickness,
    // strut[10]=0 and strut[11]=1023.
    strut[4 + 2 * side + 1] = (vertical ? height : width) - 1;
    const int x = edge == Edge::Right ? width - thickness : 0;
    const int y = edge == Edge::Bottom ? height - thickness : 0;
    const int w = vertical ? thickness : width;
    const int h = vertical ? height : thickness;
    window_ = XCreateSimpleWindow(display_, RootWindow(display_, screen), x, y, static_cast<unsigned>(w),
                                  static_cast<unsigned>(h), 0, 0, 0);
    Atom dock = XInternAtom(display_, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&dock), 1);
    XChangeProperty(display_, window_, XInternAtom(display_, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(strut), 12);
    // The older _NET_WM_STRUT property is the first four values of the same array.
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
