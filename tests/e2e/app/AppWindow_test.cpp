// The list's window: where the hotkey puts it, what hides it, the pin and the drag bar.
#include <gtest/gtest.h>

#include "AppTest.h"
#include "ChildProcess.h"

namespace e2e {
namespace {

// The bottom bar's pin button and an empty stretch of the bar, in screen coordinates.
struct Footer {
    int pinX, pinY, emptyX, emptyY;
};

Footer footerOf(const Box& box)
{
    const int barY = box.y + box.height - 10;
    return {box.x + 12, barY, box.x + box.width / 2, barY};
}

// The topmost entries of the list.
Box topOfList(const Box& box)
{
    return {box.x + 4, box.y + 4, box.width - 12, 40};
}

TEST_F(AppTest, HotkeyPutsTheListAtThePointerOrAboveItNearTheBottom)
{
    start();
    EXPECT_TRUE(showListAt(300, 200));
    ASSERT_TRUE(typeIntoShownList({"Escape"}, {}));

    // No caret on X11: with the pointer near the bottom the window's bottom edge is at the pointer.
    const int height = windowBox(window).height;
    moveMouse(700, 1000);
    pressHotkey();
    EXPECT_TRUE(waitForPosition(window, 700, 1000 - height)) << windowBox(window).y;
    stopCleanly();
}

// The sixteen demo entries overflow the list: its slider shows at the right edge, over the top
// of the track, and the bottom bar keeps its place below the list.
TEST_F(AppTest, OverflowingListShowsItsSliderAboveTheBottomBar)
{
    start();
    ASSERT_TRUE(showListAt(300, 200));
    const Box box = windowBox(window);
    const auto is = [](std::uint32_t colour) { return [colour](std::uint32_t pixel) { return pixel == colour; }; };
    const Box sliderTop{box.x + box.width - 4, box.y + 10, 3, 100};
    EXPECT_TRUE(eventually([&] { return countPixels(sliderTop, is(0x858585)) == 300; }));
    EXPECT_EQ(countPixels({sliderTop.x, box.y + 260, 3, 100}, is(0x858585)), 0u) << "the slider is shorter than the track";
    EXPECT_EQ(countPixels({box.x + box.width / 2 - 20, footerOf(box).emptyY, 40, 1}, is(0x5a5a5a)), 40u);
    stopCleanly();
}

TEST_F(AppTest, LeftClickOutsideHidesTheList)
{
    start();
    moveMouse(300, 200);
    pressHotkey();
    click(1600, 900);
    EXPECT_TRUE(waitViewable(window, false));
    stopCleanly();
}

TEST_F(AppTest, PinnedListStaysThroughPasteAndEscapeAndShowsANewCopyAtOnce)
{
    start();
    ASSERT_TRUE(showListAt(300, 200));
    const Box box = windowBox(window);
    click(footerOf(box).pinX, footerOf(box).pinY);
    EXPECT_TRUE(app->waitForOutput("onBtnPinTopClicked"));

    typeKeys({"Return"});
    EXPECT_EQ(nthPaste(1), welcomeLine);
    // A list that hides does so before its paste is typed.
    EXPECT_TRUE(isViewable(window)) << "a paste leaves a pinned list on screen";

    const std::uint64_t before = pixelsHash(topOfList(box));
    ASSERT_TRUE(copyAndWaitForSave("a new copy shows at the top"));
    EXPECT_TRUE(eventually([&] { return pixelsHash(topOfList(box)) != before; })) << "the pinned list is rebuilt";

    // Escape on a pinned list only gives the keys back; a round the busy program let go on is
    // typed again.
    EXPECT_EQ(failedRounds(1, [&] {
                  const std::size_t keysOff = occurrences(app->output(), "[info] disableHooks");
                  typeKeys({"Escape"});
                  return eventually([&] { return occurrences(app->output(), "[info] disableHooks") > keysOff; });
              }),
              0);
    EXPECT_TRUE(isViewable(window)) << "Escape leaves a pinned list on screen";
    stopCleanly();
}

// A double click is logged with the entry's place and its record's size (the list shows the text
// trimmed), never its text (it may be a password).
TEST_F(AppTest, DoubleClickLogsTheEntryButNotItsText)
{
    start();
    const std::string secret = "  hunter2-secret <&>  ";
    ASSERT_TRUE(copyAndWaitForSave(secret));
    ASSERT_TRUE(showListAt(300, 200));
    const Box box = windowBox(window);
    // Pinned, so that the first click's paste leaves the entry under the pointer.
    click(footerOf(box).pinX, footerOf(box).pinY);
    ASSERT_TRUE(app->waitForOutput("onBtnPinTopClicked"));
    moveMouse(box.x + box.width / 2, box.y + 15);
    testsupport::runCommand({"xdotool", "click", "--repeat", "2", "--delay", "80", "1"});
    EXPECT_TRUE(app->waitForOutput("[DbClick] entry 0, " + std::to_string(secret.size()) + " bytes")) << app->output();
    const std::string log = app->output();
    EXPECT_EQ(log.find("hunter2"), std::string::npos) << log;
    stopCleanly();
}

TEST_F(AppTest, DraggingTheBottomBarMovesTheWindow)
{
    start();
    ASSERT_TRUE(showListAt(300, 200));
    const Footer footer = footerOf(windowBox(window));
    drag(footer.emptyX, footer.emptyY, footer.emptyX + 60, footer.emptyY + 40);
    EXPECT_TRUE(waitForPosition(window, 360, 240)) << windowBox(window).x << "," << windowBox(window).y;
    stopCleanly();
}

} // namespace
} // namespace e2e
