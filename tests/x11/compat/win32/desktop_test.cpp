// Focus, geometry and caret queries against real windows under a window manager.
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <windows.h>

#include "KeyRecorder.h"
#include "SplitScreen.h"

namespace {

// Waits for a condition that the window manager or the X server brings about a moment after
// the program's own step (focus changes, a closed client's window going away).
bool eventually(const std::function<bool()>& done)
{
    // Polls the condition first, so one already true returns at once; otherwise it checks again
    // every 20 ms and gives up with false once 10 s have passed with the condition still false.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        Sleep(20);
    }
    return true;
}

// A recorder's window, found where it was placed: the window manager's active window may
// still name a window that went before it.
HWND windowOf(const testsupport::WindowGeometry& geometry)
{
    // The centre of the placed rectangle, e.g. x 200, y 150, width 400, height 300 gives the point
    // (400, 300); GetAncestor with GA_ROOT climbs from whatever child window is hit to its
    // top-level window, which is what the foreground window is compared with.
    return GetAncestor(WindowFromPoint({geometry.x + geometry.width / 2, geometry.y + geometry.height / 2}),
                       GA_ROOT);
}

bool becomesForeground(HWND hwnd)
{
    // Activation follows the window's creation only a moment later, so this waits instead of
    // reading the foreground window once.
    return eventually([hwnd] { return GetForegroundWindow() == hwnd; });
}

TEST(Desktop, ForegroundWindowGeometryAndPointLookup)
{
    const testsupport::WindowGeometry geometry{.x = 200, .y = 150, .width = 400, .height = 300};
    testsupport::KeyRecorder recorder(geometry);
    HWND foreground = windowOf(geometry);
    ASSERT_NE(foreground, nullptr);
    ASSERT_TRUE(becomesForeground(foreground));
    RECT rect{};
    ASSERT_TRUE(GetWindowRect(foreground, &rect));
    // The size must match exactly, while the position is only bounded from below: the window may
    // land right of or below the asked spot, never left of or above it.
    EXPECT_EQ(rect.right - rect.left, 400);
    EXPECT_EQ(rect.bottom - rect.top, 300);
    EXPECT_GE(rect.left, 200);
    EXPECT_GE(rect.top, 150);

    const POINT inside{rect.left + 10, rect.top + 10};
    HWND atPoint = WindowFromPoint(inside);
    ASSERT_NE(atPoint, nullptr);
    EXPECT_EQ(GetAncestor(atPoint, GA_ROOT), foreground);
    // (5, 5) lies left of and above any window that starts at x 200 or more, so some other window,
    // or none, is hit there.
    EXPECT_NE(GetAncestor(WindowFromPoint({5, 5}), GA_ROOT), foreground);

    POINT origin{0, 0};
    // The client origin is expected to be exactly the window rectangle's top-left corner, with no
    // frame offset between them.
    ASSERT_TRUE(ClientToScreen(foreground, &origin));
    EXPECT_EQ(origin.x, rect.left);
    EXPECT_EQ(origin.y, rect.top);
}

TEST(Desktop, FocusMovesAndAClosedWindowIsIgnored)
{
    const testsupport::WindowGeometry firstGeometry{.x = 50, .y = 50};
    const testsupport::WindowGeometry secondGeometry{.x = 700, .y = 50};
    auto first = std::make_unique<testsupport::KeyRecorder>(firstGeometry);
    HWND firstWindow = windowOf(firstGeometry);
    ASSERT_TRUE(becomesForeground(firstWindow));
    testsupport::KeyRecorder second(secondGeometry);
    HWND secondWindow = windowOf(secondGeometry);
    ASSERT_TRUE(becomesForeground(secondWindow));
    ASSERT_NE(firstWindow, secondWindow);

    // SetFocus returns the window that had the focus, which is the second recorder, the last to
    // become foreground.
    EXPECT_EQ(SetFocus(firstWindow), secondWindow);
    EXPECT_TRUE(becomesForeground(firstWindow));

    // Destroying the recorder closes its client, but its window goes away only later; once
    // GetWindowRect fails, the handle is stale and SetFocus on it returns null.
    first.reset();
    RECT rect{};
    ASSERT_TRUE(eventually([&] { return !GetWindowRect(firstWindow, &rect); }));
    EXPECT_EQ(SetFocus(firstWindow), nullptr);
}

TEST(Desktop, WorkAreaScreenAndNoCaret)
{
    RECT area{};
    // The work area is the whole 1920 by 1080 screen, with no strip reserved at any edge.
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0));
    EXPECT_EQ(area.left, 0);
    EXPECT_EQ(area.top, 0);
    EXPECT_EQ(area.right, 1920);
    EXPECT_EQ(area.bottom, 1080);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1920);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1080);

    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    // No caret information exists: the foreground thread's GUI info, the caret position and
    // attaching input to thread 1 all fail.
    EXPECT_FALSE(GetGUIThreadInfo(GetWindowThreadProcessId(GetForegroundWindow(), nullptr), &info));
    POINT caret{};
    EXPECT_FALSE(GetCaretPos(&caret));
    EXPECT_FALSE(AttachThreadInput(GetCurrentThreadId(), 1, TRUE));
}

std::string text(const RECT& rect)
{
    // Rectangles are compared as "left,top,right,bottom" strings, so a failure prints all four
    // edges at once.
    return std::to_string(rect.left) + "," + std::to_string(rect.top) + "," + std::to_string(rect.right) + "," +
           std::to_string(rect.bottom);
}

// One screen split into two logical monitors: a point is on its half; off the screen it is on
// none, the nearest or the primary one, as asked. A half's handle names no monitor once the
// split is gone.
TEST(Desktop, MonitorsOfASplitScreen)
{
    // Held in an optional so the split can be undone partway through the test while its handles
    // are still kept.
    std::optional<testsupport::SplitScreen> split(std::in_place, 700);
    const std::string left = "0,0,700,1080", right = "700,0,1920,1080";
    struct Case {
        POINT point;
        DWORD flags;
        std::string monitor; // empty: none
    };
    // Right edges are exclusive: (699, 1079) is the left half's last pixel and (700, 0) the right
    // half's first; (-5, 10) is on no monitor, yet nearest to the left one, and (5000, 2000) is
    // nearest to the right one.
    for (const Case& c : {Case{{699, 1079}, MONITOR_DEFAULTTONULL, left}, Case{{700, 0}, MONITOR_DEFAULTTONULL, right},
                          Case{{-5, 10}, MONITOR_DEFAULTTONULL, ""}, Case{{-5, 10}, MONITOR_DEFAULTTONEAREST, left},
                          Case{{5000, 2000}, MONITOR_DEFAULTTONEAREST, right}}) {
        SCOPED_TRACE(std::to_string(c.point.x) + "," + std::to_string(c.point.y));
        const HMONITOR monitor = MonitorFromPoint(c.point, c.flags);
        // A null handle is expected exactly when the case names no monitor.
        ASSERT_EQ(monitor == nullptr, c.monitor.empty());
        if (!monitor)
            continue;
        MONITORINFO info{};
        info.cbSize = sizeof info;
        ASSERT_TRUE(GetMonitorInfoW(monitor, &info));
        EXPECT_EQ(text(info.rcMonitor), c.monitor);
        EXPECT_EQ(text(info.rcWork), c.monitor) << "no panel reserves a strip";
    }

    MONITORINFO info{};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint({-5, 10}, MONITOR_DEFAULTTOPRIMARY), &info));
    EXPECT_EQ(info.dwFlags, static_cast<DWORD>(MONITORINFOF_PRIMARY));
    const HMONITOR rightHalf = MonitorFromPoint({1000, 10}, MONITOR_DEFAULTTONULL);
    // A cbSize of 4 is smaller than MONITORINFO, so the call must fail.
    info.cbSize = 4;
    EXPECT_FALSE(GetMonitorInfoW(rightHalf, &info)) << "a record too small";

    split.reset();
    info.cbSize = sizeof info;
    EXPECT_FALSE(GetMonitorInfoW(rightHalf, &info));
    // With the split gone, the same point now lies on a single monitor that covers the whole
    // screen.
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint({1000, 10}, MONITOR_DEFAULTTONULL), &info));
    EXPECT_EQ(text(info.rcMonitor), "0,0,1920,1080");
}

// Every monitor once, the primary one marked: the one the split names, the first otherwise.
TEST(Desktop, EnumeratedMonitorsOfASplitScreenAndTheirPrimary)
{
    using Primary = testsupport::SplitScreen::Primary;
    const std::string left = "0,0,700,1080", right = "700,0,1920,1080";
    struct Case {
        Primary primary;
        std::vector<std::string> monitors; // in any order, the primary one first and marked "*"
    };
    for (const Case& c : {Case{Primary::NotSet, {"*" + left, right}}, Case{Primary::Left, {"*" + left, right}},
                          Case{Primary::Right, {"*" + right, left}}}) {
        SCOPED_TRACE(static_cast<int>(c.primary));
        const testsupport::SplitScreen split(700, c.primary);
        std::vector<std::string> monitors;
        // The lambda captures nothing, so it converts to the callback's function pointer; the
        // vector reaches it through LPARAM and is cast back inside.
        ASSERT_TRUE(EnumDisplayMonitors(
            nullptr, nullptr,
            [](HMONITOR monitor, HDC, LPRECT rect, LPARAM found) -> BOOL {
                MONITORINFO info{};
                info.cbSize = sizeof info;
                EXPECT_TRUE(GetMonitorInfoW(monitor, &info));
                EXPECT_EQ(text(info.rcMonitor), text(*rect));
                const std::string mark = (info.dwFlags & MONITORINFOF_PRIMARY) ? "*" : "";
                reinterpret_cast<std::vector<std::string>*>(found)->push_back(mark + text(*rect));
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&monitors)));
        // Sorting puts the primary entry first, because '*' sorts before any digit:
        // "*700,0,1920,1080" comes before "0,0,700,1080".
        std::ranges::sort(monitors);
        EXPECT_EQ(monitors, c.monitors);
    }
    const RECT clip{0, 0, 10, 10};
    // Any clip rectangle makes the enumeration fail.
    EXPECT_FALSE(EnumDisplayMonitors(nullptr, &clip, [](HMONITOR, HDC, LPRECT, LPARAM) -> BOOL { return TRUE; }, 0))
        << "no clip rectangle";
}

} // namespace
