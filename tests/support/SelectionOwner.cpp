#include "SelectionOwner.h"

#include <stdexcept>

#include <X11/Xlib.h>

namespace testsupport {

unsigned long selectionOwner(const std::string& selectionAtom)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        throw std::runtime_error("no X display");
    const Window owner = XGetSelectionOwner(display, XInternAtom(display, selectionAtom.c_str(), False));
    XCloseDisplay(display);
    return owner;
}

SilentSelectionOwner::SilentSelectionOwner(const std::string& selectionAtom)
    : display_(XOpenDisplay(nullptr))
{
    if (!display_)
        throw std::runtime_error("no X display");
    const Window window = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(display_, XInternAtom(display_, selectionAtom.c_str(), False), window, CurrentTime);
    XSync(display_, False);
}

SilentSelectionOwner::~SilentSelectionOwner()
{
    XCloseDisplay(display_);
}

} // namespace testsupport
