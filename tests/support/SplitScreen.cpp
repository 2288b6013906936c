/*
 * Splits the X screen into two RandR monitors at a column for the object's lifetime. The
 * constructor reads the current screen size and outputs, defines a left monitor bound to the first
 * output and a right one with none, and marks the side asked for as primary. The destructor
 * deletes both by name over the same connection, which stays open until then.
 */
#include "SplitScreen.h"

#include <stdexcept>

#include <X11/extensions/Xrandr.h>

namespace testsupport {

namespace {

const char* const kMonitorNames[] = {"MORROWPAD-LEFT", "MORROWPAD-RIGHT"};

} // namespace

SplitScreen::SplitScreen(int column, Primary primary) : display_(XOpenDisplay(nullptr))
{
    if (!display_)
        throw std::runtime_error("cannot open the X display");
    const Window root = DefaultRootWindow(display_);
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display_, root);
    if (!resources || resources->noutput < 1)
        throw std::runtime_error("the X server has no RandR output to split");
    const int screen = DefaultScreen(display_);
    const int width = DisplayWidth(display_, screen);
    const int height = DisplayHeight(display_, screen);
    // The left monitor takes the output, so the server's own monitor for it gives way.
    for (int side = 0; side < 2; ++side) {
        // The second argument is the number of output slots: one for the left monitor, which takes
        // the first output, and none for the right one.
        XRRMonitorInfo* monitor = XRRAllocateMonitor(display_, side == 0 ? 1 : 0);
        monitor->name = XInternAtom(display_, kMonitorNames[side], False);
        monitor->x = side == 0 ? 0 : column;
        monitor->y = 0;
        // With a 1920 pixel screen and column 800, the left monitor spans x 0 to 799 at width 800
        // and the right one starts at 800 with width 1120.
        monitor->width = side == 0 ? column : width - column;
        monitor->height = height;
        // The size in millimetres is a quarter of the pixel size, so 800 pixels give 200 mm.
        monitor->mwidth = monitor->width / 4;
        monitor->mheight = height / 4;
        // Only the side that matches primary is marked; NotSet matches neither side, so both stay
        // non-primary.
        monitor->primary = primary == (side == 0 ? Primary::Left : Primary::Right) ? True : False;
        if (side == 0)
            monitor->outputs[0] = resources->outputs[0];
        XRRSetMonitor(display_, root, monitor);
        XRRFreeMonitors(monitor);
    }
    XRRFreeScreenResources(resources);
    // Flushes the requests and waits for the server, so the split is in place when the constructor
    // returns.
    XSync(display_, False);
}

SplitScreen::~SplitScreen()
{
    // Deletes by the same atom names that the constructor set.
    for (const char* name : kMonitorNames)
        XRRDeleteMonitor(display_, DefaultRootWindow(display_), XInternAtom(display_, name, False));
    XCloseDisplay(display_);
}

} // namespace testsupport
