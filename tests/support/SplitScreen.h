#pragma once
// The screen split into two logical monitors side by side at a column, as remote desktops and
// split wide screens set them up (RandR 1.5 monitors over one output). The split goes away with
// the object.
#include <X11/Xlib.h>

namespace testsupport {

class SplitScreen {
public:
    explicit SplitScreen(int column);
    ~SplitScreen();
    SplitScreen(const SplitScreen&) = delete;
    SplitScreen& operator=(const SplitScreen&) = delete;

private:
    Display* display_ = nullptr;
};

} // namespace testsupport
