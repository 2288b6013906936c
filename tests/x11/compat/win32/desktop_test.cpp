// Focus, geometry and caret queries against real windows under a window manager.
#include <gtest/gtest.h>
#include <windows.h>

#include "KeyRecorder.h"

namespace {

// The window manager announces a focus change a moment after the program got it.
HWND foregroundOtherThan(HWND previous)
{
    for (int i = 0; i < 100 && GetForegroundWindow() == previous; ++i)
        Sleep(20);
    return GetForegroundWindow();
}

TEST(Desktop, ForegroundWindowGeometryAndPointLookup)
{
    testsupport::KeyRecorder recorder({.x = 200, .y = 150, .width = 400, .height = 300});
    HWND foreground = foregroundOtherThan(nullptr);
    ASSERT_NE(foreground, nullptr);
    RECT rect{};
    ASSERT_TRUE(GetWindowRect(foreground, &rect));
    EXPECT_EQ(rect.right - rect.left, 400);
    EXPECT_EQ(rect.bottom - rect.top, 300);
    EXPECT_GE(rect.left, 200);
    EXPECT_GE(rect.top, 150);

    const POINT inside{rect.left + 10, rect.top + 10};
    HWND atPoint = WindowFromPoint(inside);
    ASSERT_NE(atPoint, nullptr);
    EXPECT_EQ(GetAncestor(atPoint, GA_ROOT), foreground);
    EXPECT_NE(GetAncestor(WindowFromPoint({5, 5}), GA_ROOT), foreground);

    POINT origin{0, 0};
    ASSERT_TRUE(ClientToScreen(foreground, &origin));
    EXPECT_EQ(origin.x, rect.left);
    EXPECT_EQ(origin.y, rect.top);
}

TEST(Desktop, FocusMovesAndAClosedWindowIsIgnored)
{
    const HWND before = GetForegroundWindow();
    auto first = std::make_unique<testsupport::KeyRecorder>(testsupport::WindowGeometry{.x = 50, .y = 50});
    HWND firstWindow = foregroundOtherThan(before);
    testsupport::KeyRecorder second({.x = 700, .y = 50});
    HWND secondWindow = foregroundOtherThan(firstWindow);
    ASSERT_NE(firstWindow, secondWindow);

    EXPECT_EQ(SetFocus(firstWindow), secondWindow);
    EXPECT_EQ(foregroundOtherThan(secondWindow), firstWindow);

    first.reset();
    Sleep(200);
    EXPECT_EQ(SetFocus(firstWindow), nullptr);
    RECT rect{};
    EXPECT_FALSE(GetWindowRect(firstWindow, &rect));
}

TEST(Desktop, WorkAreaScreenAndNoCaret)
{
    RECT area{};
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0));
    EXPECT_EQ(area.left, 0);
    EXPECT_EQ(area.top, 0);
    EXPECT_EQ(area.right, 1920);
    EXPECT_EQ(area.bottom, 1080);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);

    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    EXPECT_FALSE(GetGUIThreadInfo(GetWindowThreadProcessId(GetForegroundWindow(), nullptr), &info));
    POINT caret{};
    EXPECT_FALSE(GetCaretPos(&caret));
    EXPECT_FALSE(AttachThreadInput(GetCurrentThreadId(), 1, TRUE));
}

} // namespace
