#pragma once
// The screen split into two logical monitors side by side at a column, as remote desktops and
// split wide screens set them up (RandR 1.5 monitors over one output), one of them the primary
// when asked. The split goes away with the object.
#include <X11/Xlib.h>

namespace testsupport {

class SplitScreen {
public:
    enum class Primary { NotSet, Left, Right };

    explicit SplitScreen(int column, Primary primary = Primary::NotSet);
    ~SplitScreen();
    SplitScreen(const SplitScreen&) = delete;
    SplitScreen& operator=(const SplitScreen&) = delete;

private:
    Display* display_ = nullptr;
};

} // namespace testsupport
