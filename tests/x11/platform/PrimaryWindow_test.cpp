// The primary window as the configuration describes it, shown or hidden from the start
// (PRIMARY_VISIBLE), centred on the monitor as the server sees it.
#include <gtest/gtest.h>

#include "PlatformSession.h"
#include "platform/OsWindow.h"

// After gtest and the engine: Xlib's macros clash with their names.
#include <X11/Xlib.h>

namespace {

TEST(PrimaryWindow, FollowsTheConfigurationCentredOnTheMonitor)
{
    ASSERT_TRUE(platformtest::startOsMgr(std::string("[app]\nwidth = 401\nheight = 250\ntitle = \"Primary\"\n")
                                         + "init_visible = " + (PRIMARY_VISIBLE ? "true" : "false") + "\n"));
    OsWindow* primary = OsMgr::instance()->getPrimaryWindow();
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(primary->isVisible(), PRIMARY_VISIBLE);
    EXPECT_EQ(primary->getTitle(), "Primary");
    EXPECT_EQ(OsMgr::instance()->getPrimaryMonitorSize(), std::make_pair(1920, 1080));

    // What the server holds, read by a client of the test's own.
    Display* display = XOpenDisplay(nullptr);
    XWindowAttributes attributes{};
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned count = 0;
    XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
    bool found = false;
    for (unsigned i = 0; i < count; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name && std::string(name) == "Primary") {
            found = XGetWindowAttributes(display, children[i], &attributes) != 0;
        }
        if (name)
            XFree(name);
    }
    if (children)
        XFree(children);
    XCloseDisplay(display);
    ASSERT_TRUE(found);
    EXPECT_EQ(attributes.map_state == IsViewable, PRIMARY_VISIBLE);
    EXPECT_EQ(attributes.width, 401);
    EXPECT_EQ(attributes.height, 250);
    // 1920 / 2 - 401 / 2 and 1080 / 2 - 250 / 2, each division truncated on its own.
    EXPECT_EQ(attributes.x, 760);
    EXPECT_EQ(attributes.y, 415);
}

} // namespace
