// Engine windows under a window manager (openbox): sizes, visibility and the hide flag,
// iconifying, topmost and frame, the title, the native styles a script sets, and where a window
// shows.
#include <chrono>
#include <optional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "PlatformSession.h"
#include "SplitScreen.h"
#include "platform/OsWindow.h"

namespace {

using namespace std::chrono_literals;

// Each test gets a fresh, visible 400 by 250 window titled "engine window" and destroys it
// afterwards. The primary window stays hidden throughout.
class EngineWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(platformtest::startOsMgr("[app]\ninit_visible = false\n")); }

    void SetUp() override
    {
        OsWindowDesc desc;
        desc.title = "engine window";
        desc.width = 400;
        desc.height = 250;
        window = OsMgr::instance()->createWindow(desc);
        ASSERT_NE(window, nullptr);
        // Visibility is polled through the pump rather than read at once, since the window is
        // mapped by way of the window manager.
        ASSERT_TRUE(platformtest::pumpUntil([&] { return window->isVisible(); }));
    }

    void TearDown() override { OsMgr::instance()->destroyWindow(window); }

    OsWindow* window = nullptr;
};

TEST_F(EngineWindow, SizesAndTheKeptTitle)
{
    window->setWidth(500);
    // setWidth leaves the height at 250. The new size is polled for, not read back immediately.
    EXPECT_TRUE(platformtest::pumpUntil([&] { return window->getWidth() == 500 && window->getHeight() == 250; }));
    window->setHeight(300);
    EXPECT_TRUE(platformtest::pumpUntil([&] { return window->getWidth() == 500 && window->getHeight() == 300; }));
    // At scale 1 both forms give the size asked for.
    EXPECT_EQ(window->getScale(), std::make_pair(1.0f, 1.0f));
    window->setSize({400, 250}, false);
    EXPECT_TRUE(platformtest::pumpUntil([&] { return window->getWidth() == 400 && window->getHeight() == 250; }));
    window->setSize({420, 260});
    EXPECT_TRUE(platformtest::pumpUntil([&] { return window->getWidth() == 420 && window->getHeight() == 260; }));

    EXPECT_EQ(window->getTitle(), "engine window");
    // The new title ends in a multi-byte UTF-8 sequence, and getTitle returns the same bytes.
    window->setTitle("renamed \xe2\x9c\x93");
    EXPECT_EQ(window->getTitle(), "renamed \xe2\x9c\x93");
}

TEST_F(EngineWindow, HideRespectsCanHideWhileSetVisibleDoesNot)
{
    window->setCanHide(false);
    // With canHide false, hide() has no effect: the window is still visible after 200 ms of
    // pumping.
    window->hide();
    platformtest::pumpFor(200ms);
    EXPECT_TRUE(window->isVisible());
    // setVisible(false) hides the window regardless of canHide, and show() brings it back.
    window->setVisible(false);
    EXPECT_TRUE(platformtest::pumpUntil([&] { return !window->isVisible(); }));
    window->show();
    EXPECT_TRUE(platformtest::pumpUntil([&] { return window->isVisible(); }));
    window->setCanHide(true);
    window->hide();
    EXPECT_TRUE(platformtest::pumpUntil([&] { return !window->isVisible(); }));
}

TEST_F(EngineWindow, LosingFocusOnPurposeIconifies)
{
    // Giving up the focus with setFocus(false) iconifies the window.
    window->setFocus(false);
    EXPECT_TRUE(platformtest::pumpUntil([&] { return window->isIconified(); }));
}

TEST_F(EngineWindow, TopmostFramelessAndResizable)
{
    // These getters read back at once, with no pumping.
    window->setTopmost(true);
    EXPECT_TRUE(window->isTopmost());
    window->setTopmost(false);
    EXPECT_FALSE(window->isTopmost());
    window->setFrameless(true);
    EXPECT_TRUE(window->isFrameless());
    window->setFrameless(false);
    EXPECT_FALSE(window->isFrameless());
    window->setResizable(false);
    EXPECT_FALSE(window->isResizable());
    window->setResizable(true);
    EXPECT_TRUE(window->isResizable());
}

TEST_F(EngineWindow, TaskbarAndFrameStylesGoBackAndForth)
{
    const HWND hwnd = window->getHwnd();
    // With the taskbar off, the tool-window and no-activate extended styles are set and app-window
    // is cleared; turning it back on reverses all three.
    window->setTaskbarShow(false);
    LONG_PTR exStyle = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW);
    EXPECT_TRUE(exStyle & WS_EX_NOACTIVATE);
    EXPECT_FALSE(exStyle & WS_EX_APPWINDOW);
    window->setTaskbarShow(true);
    exStyle = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    EXPECT_TRUE(exStyle & WS_EX_APPWINDOW);
    EXPECT_FALSE(exStyle & (WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE));

    // With the arguments false, true, false, the minimize box and the system menu are cleared,
    // while the maximize box is kept.
    window->setEnableTitleMinMaxMenu(false, true, false);
    LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    EXPECT_FALSE(style & WS_MINIMIZEBOX);
    EXPECT_TRUE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_SYSMENU);
    // The sizebox setting toggles the thick-frame style directly.
    window->setEnableSizebox(false);
    EXPECT_FALSE(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_THICKFRAME);
    window->setEnableSizebox(true);
    EXPECT_TRUE(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_THICKFRAME);
}

// The window manager places a window that does not say where it goes. A hidden window shows
// where it was put, also after changes of its size and resizability (which rewrite the hints the
// window manager goes by) and when it is shown the moment it was moved.
TEST_F(EngineWindow, ShownWhereItWasPutWhateverTheWindowManagerWouldChoose)
{
    // Each pass hides the window first, so show() is the first mapping after the move.
    for (const std::pair<int, int>& place : {std::pair{100, 50}, std::pair{1300, 600}, std::pair{37, 611}}) {
        SCOPED_TRACE(std::to_string(place.first) + "," + std::to_string(place.second));
        window->setVisible(false);
        ASSERT_TRUE(platformtest::pumpUntil([&] { return !window->isVisible(); }));
        window->setPosition(place);
        // The resizability and size change rewrite the hints before show(), yet the position that
        // was set must still hold.
        window->setResizable(false);
        window->setSize({278, 450}, false);
        window->show();
        EXPECT_TRUE(platformtest::pumpUntil([&] { return window->isVisible() && window->getPosition() == place; }))
            << window->getPosition().first << "," << window->getPosition().second;
    }
}

// Centred on the primary monitor, also where the screen is split into two.
TEST_F(EngineWindow, MovedToTheMiddleOfThePrimaryMonitor)
{
    using Primary = testsupport::SplitScreen::Primary;
    struct Case {
        std::optional<Primary> split;
        // The expected top-left corner of the fixture's 400 by 250 window.
        std::pair<int, int> place; // of a 400 x 250 window
    };
    // The numbers fit a 1920 by 1080 screen. For the whole screen, 760 = (1920 − 400) / 2 and 415
    // = (1080 − 250) / 2. With the split at x 960, the left half gives (960 − 400) / 2 = 280, and
    // the right half gives 960 + 280 = 1240.
    for (const Case& c : {Case{std::nullopt, {760, 415}}, Case{Primary::Left, {280, 415}},
                          Case{Primary::Right, {1240, 415}}}) {
        SCOPED_TRACE(c.split ? (*c.split == Primary::Left ? "left" : "right") : "whole screen");
        std::optional<testsupport::SplitScreen> split;
        // The SplitScreen exists only for this iteration; the optional is destroyed when the loop
        // body ends.
        if (c.split)
            split.emplace(960, *c.split);
        window->moveToCenter();
        EXPECT_TRUE(platformtest::pumpUntil([&] { return window->getPosition() == c.place; }))
            << window->getPosition().first << "," << window->getPosition().second;
    }
}

} // namespace
