// Where the hotkey opens the list: at the pointer (no caret on X11), above it where the list would
// reach past the bottom of the work area, and always whole inside the work area of the monitor,
// at every display scale. Panels along the left and the bottom edge reserve strips of the screen.
// Where the list is at start and from the tray: centred on the primary monitor, whatever the
// window manager would choose.
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "AppTest.h"
#include "DockPanel.h"
#include "KeyRecorder.h"
#include "SplitScreen.h"

#include <X11/Xatom.h>

namespace e2e {
namespace {

// The desktop's scale as toolkits read it: Xft.dpi in the root window's resources (96 is 1x).
class ScreenScale {
public:
    explicit ScreenScale(int scale)
        : display_(XOpenDisplay(nullptr))
        , resources_(XInternAtom(display_, "RESOURCE_MANAGER", False))
    {
        const std::string text = "Xft.dpi:\t" + std::to_string(96 * scale) + "\n";
        XChangeProperty(display_, DefaultRootWindow(display_), resources_, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
        XSync(display_, False);
    }
    ~ScreenScale()
    {
        XDeleteProperty(display_, DefaultRootWindow(display_), resources_);
        XCloseDisplay(display_);
    }
    ScreenScale(const ScreenScale&) = delete;
    ScreenScale& operator=(const ScreenScale&) = delete;

private:
    Display* display_;
    Atom resources_;
};

struct Placement {
    int pointerX, pointerY;
    int x, y; // where the list's top-left corner goes
};

struct ScaleCase {
    int scale;
    int width, height; // the list's size at that scale
    std::vector<Placement> placements;
};

// The work area: the screen (1920 x 1080) without a 60-pixel panel on the left and a 40-pixel
// one at the bottom.
constexpr Box workArea{60, 0, 1860, 1040};

const ScaleCase cases[] = {
    {1, 278, 450, {
        {300, 200, 300, 200},   // room enough: at the pointer
        {700, 1000, 700, 550},  // too low: its bottom edge at the pointer
        {5, 5, 60, 5},          // on the left panel: beside it
        {1915, 5, 1642, 5},     // at the right edge: its right edge there
        {5, 1075, 60, 590},     // on the bottom panel: above it
        {1915, 1075, 1642, 590},
    }},
    {2, 556, 900, {
        {300, 200, 300, 0},     // too low, and too tall to go above: at the top
        {960, 540, 960, 0},
        {5, 5, 60, 5},
        {1915, 5, 1364, 5},
        {5, 1075, 60, 140},
        {1915, 1075, 1364, 140},
    }},
};

class ListPlacement : public AppTest, public ::testing::WithParamInterface<ScaleCase> {
protected:
    testsupport::DockPanel left{testsupport::DockPanel::Edge::Left, 60};
    testsupport::DockPanel bottom{testsupport::DockPanel::Edge::Bottom, 40};
};

bool inside(const Box& box, const Box& area)
{
    return box.x >= area.x && box.y >= area.y && box.x + box.width <= area.x + area.width &&
           box.y + box.height <= area.y + area.height;
}

TEST_P(ListPlacement, TheWholeListOpensInsideTheWorkArea)
{
    const ScaleCase& scaleCase = GetParam();
    const ScreenScale scale(scaleCase.scale);
    start();
    ASSERT_EQ(windowBox(window).width, scaleCase.width);
    ASSERT_EQ(windowBox(window).height, scaleCase.height);
    // Moved while on screen (a press while the list is shown), and shown where it was put.
    for (const bool hideFirst : {false, true}) {
        for (const Placement& place : scaleCase.placements) {
            SCOPED_TRACE(std::to_string(place.pointerX) + "," + std::to_string(place.pointerY) +
                         (hideFirst ? " hidden first" : " while shown"));
            if (hideFirst) {
                ASSERT_TRUE(typeIntoShownList({"Escape"}, {}));
            }
            moveMouse(place.pointerX, place.pointerY);
            pressHotkey();
            EXPECT_TRUE(waitForPosition(window, place.x, place.y))
                << windowBox(window).x << "," << windowBox(window).y;
            EXPECT_TRUE(inside(windowBox(window), workArea));
        }
    }
    stopCleanly();
}

INSTANTIATE_TEST_SUITE_P(Scales, ListPlacement, ::testing::ValuesIn(cases),
                         [](const auto& scaleInfo) { return "Scale" + std::to_string(scaleInfo.param.scale); });

// One wide screen split into two logical monitors: near the split the list opens wholly inside the
// half that holds the pointer.
TEST_F(AppTest, TheListOpensInsideThePointersHalfOfASplitScreen)
{
    const testsupport::SplitScreen split(960);
    const Box leftHalf{0, 0, 960, 1080}, rightHalf{960, 0, 960, 1080};
    struct Case {
        Placement place;
        Box half;
    };
    start();
    for (const Case& c : {Case{{900, 200, 682, 200}, leftHalf}, Case{{950, 1000, 682, 550}, leftHalf},
                          Case{{965, 200, 965, 200}, rightHalf}, Case{{1700, 1000, 1642, 550}, rightHalf}}) {
        SCOPED_TRACE(std::to_string(c.place.pointerX) + "," + std::to_string(c.place.pointerY));
        moveMouse(c.place.pointerX, c.place.pointerY);
        pressHotkey();
        EXPECT_TRUE(waitForPosition(window, c.place.x, c.place.y))
            << windowBox(window).x << "," << windowBox(window).y;
        EXPECT_TRUE(inside(windowBox(window), c.half));
    }
    stopCleanly();
}

// At start the list's top-left corner is where a window of config.toml's size would be centred on
// the screen; the window manager, which places a window that does not say where it goes, keeps
// out of it, also when another window is in the middle.
TEST_F(AppTest, TheListStartsWhereAWindowOfTheConfiguredSizeWouldBeCentred)
{
    struct Case {
        const char* name;
        const char* configuration; // config/config.toml; none when empty
        bool windowInTheMiddle;
        int x, y;
    };
    for (const Case& c : {Case{"400 x 250 by default", "", false, 760, 415},
                          Case{"1000 x 800", "[app]\nwidth = 1000\nheight = 800\n", false, 460, 140},
                          Case{"another window in the middle", "", true, 760, 415}}) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(dir / "config/config.toml");
        if (*c.configuration)
            dir.write("config/config.toml", c.configuration);
        std::optional<testsupport::KeyRecorder> middle;
        if (c.windowInTheMiddle)
            middle.emplace(testsupport::WindowGeometry{560, 290, 800, 500});
        start();
        EXPECT_TRUE(waitForPosition(window, c.x, c.y)) << windowBox(window).x << "," << windowBox(window).y;
        stopCleanly();
    }
}

// A screen split in two: the list at start and from the tray's "Show App" is centred on the
// primary half, wherever the pointer is.
TEST_F(AppTest, TheListAtStartAndFromTheTrayIsCentredOnThePrimaryHalfOfASplitScreen)
{
    using Primary = testsupport::SplitScreen::Primary;
    struct Case {
        Primary primary;
        Box half;
        int pointerX;
        Placement atStart, fromTray; // the list's corner: 400 x 250 centred, and itself centred
    };
    for (const Case& c : {Case{Primary::Left, {0, 0, 960, 1080}, 1500, {0, 0, 280, 415}, {0, 0, 341, 315}},
                          Case{Primary::Right, {960, 0, 960, 1080}, 400, {0, 0, 1240, 415}, {0, 0, 1301, 315}}}) {
        SCOPED_TRACE(c.primary == Primary::Left ? "primary left" : "primary right");
        const testsupport::SplitScreen split(960, c.primary);
        moveMouse(c.pointerX, 540);
        start();
        EXPECT_TRUE(waitForPosition(window, c.atStart.x, c.atStart.y))
            << windowBox(window).x << "," << windowBox(window).y;
        ASSERT_TRUE(typeIntoShownList({"Escape"}, {}));
        ASSERT_TRUE(showListFromTray()) << app->output();
        EXPECT_TRUE(waitForPosition(window, c.fromTray.x, c.fromTray.y))
            << windowBox(window).x << "," << windowBox(window).y;
        EXPECT_TRUE(inside(windowBox(window), c.half));
        stopCleanly();
    }
}

} // namespace
} // namespace e2e
