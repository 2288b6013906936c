// The harness itself: the binary's own server answers, with a window manager on it.
#include <cstdlib>

#include <gtest/gtest.h>
#include <X11/Xlib.h>

#include "XServer.h"

TEST(XServer, BinaryServerHasDisplayAndWindowManager)
{
    ASSERT_NE(testsupport::currentXServer(), nullptr);
    EXPECT_TRUE(testsupport::currentXServer()->alive());
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    EXPECT_NE(XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True), None);
    XCloseDisplay(display);
}
