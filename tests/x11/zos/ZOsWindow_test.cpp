// zos.window as scripts use it on a desktop without a window manager, where geometry is exactly
// what was asked: creation from a description, showing and hiding, moving, sizing in both forms
// under a content scale of 1.5, destruction, and references that outlive their window.
#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>
#include <utility>

#include <gmock/gmock.h>

#include "ZOsTestState.h"
#include "platform/OsMgr.h"
#include "platform/OsWindow.h"

// X11's macros (None, Bool) would break the test framework's headers: included last.
#include <GLFW/glfw3.h>
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// Where the X server says a window is and whether it is mapped; the defaulted equality lets
// becomes() compare every field at once.
struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
    bool viewable = false;
    bool operator==(const Geometry&) const = default;
};

// Drives zos.window against a real X display, reading each window back through a second Xlib
// connection that is separate from GLFW's.
class ZOsWindowTest : public zostest::ZOsTest {
protected:
    static void SetUpTestSuite()
    {
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        // GLFW reads the screen's resources once, as it starts: every window has a content scale of 1.5.
        const char resources[] = "Xft.dpi:\t144\n";
        // Writes the resource string without its terminating NUL (sizeof minus one); GLFW derives
        // the content scale from Xft.dpi over 96, so 144 gives 1.5.
        XChangeProperty(display, DefaultRootWindow(display), XA_RESOURCE_MANAGER, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(resources), sizeof resources - 1);
        // The property must reach the server before before_init() starts GLFW, or GLFW would read
        // the old resources.
        XSync(display, False);
        ASSERT_TRUE(OsMgr::instance()->before_init());
    }

    // Runs the code that leaves a window in the global w and returns the engine window.
    OsWindow* window(const std::string& code)
    {
        run(code);
        // The script must have left an engine window in the global w.
        return lua["w"].get<OsWindow*>();
    }

    static Geometry geometryOf(OsWindow* w)
    {
        const Window xwindow = glfwGetX11Window(w->getGlfwWindow());
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, xwindow, &attributes);
        Window child = 0;
        Geometry g;
        // Translating the window's own origin gives its position relative to the root.
        XTranslateCoordinates(display, xwindow, DefaultRootWindow(display), 0, 0, &g.x, &g.y, &child);
        g.width = attributes.width;
        g.height = attributes.height;
        // IsViewable needs the window and all its ancestors to be mapped, so it tells shown from
        // hidden.
        g.viewable = attributes.map_state == IsViewable;
        return g;
    }

    // Waits until the X server shows the window as expected, letting GLFW handle its events.
    static ::testing::AssertionResult becomes(OsWindow* w, const Geometry& expected)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        Geometry seen;
        // GLFW applies moves, resizes and mapping asynchronously, so the geometry is polled for up
        // to five seconds, 10 ms apart.
        while ((seen = geometryOf(w)) != expected) {
            if (std::chrono::steady_clock::now() > deadline)
                return ::testing::AssertionFailure() << "at " << seen.x << "," << seen.y << " size " << seen.width
                                                     << "x" << seen.height << " viewable " << seen.viewable;
            // Handling GLFW's pending events lets the window's configure and map events go through
            // while the test waits.
            glfwPollEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // On timeout, the failure message above shows the last geometry seen rather than the
        // expected one.
        return ::testing::AssertionSuccess();
    }

    static bool isTopLevel(Window xwindow)
    {
        Window root = 0, parent = 0;
        Window* children = nullptr;
        unsigned count = 0;
        // A destroyed window drops out of the root's list of children, which is what makes this a
        // test for destruction.
        XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
        const bool found = std::find(children, children + count, xwindow) != children + count;
        // XQueryTree allocates the children array, so it is freed once the search is done.
        XFree(children);
        return found;
    }

    // The connection is opened once in SetUpTestSuite and shared by every test in the suite.
    static inline Display* display = nullptr;
};

// The description places the window at a negative x to show that nothing clamps it, and turns off
// autoScale so that 300x200 means pixels rather than 450x300. The trailing space lets callers
// append more code.
constexpr const char* placed = "d = zos.window.OsWindowDesc.new() d.initCenter = false d.x = -20 d.y = 30 "
                               "d.width = 300 d.height = 200 d.autoScale = false d.title = 'placed' ";

TEST_F(ZOsWindowTest, CreatesTheWindowItsDescriptionAsksFor)
{
    OsWindow* w = window(std::string(placed) + "w = zos.window.create_window(d)");
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(becomes(w, {-20, 30, 300, 200, true}));
    EXPECT_EQ(run<std::string>("return w.title .. ' ' .. w.width .. 'x' .. w.height .. ' ' .. tostring(w.visible)"),
              "placed 300x200 true");
    // The description was only read: changing it afterwards leaves the window alone.
    run("d.width = 500 d.title = 'changed'");
    EXPECT_EQ(run<std::string>("return w.title .. ' ' .. w.width"), "placed 300");

    // The global w now names this centred window, which is the one destroyed at the end of the
    // test.
    OsWindow* centred = window("local d = zos.window.OsWindowDesc.new() d.width = 400 d.height = 250 "
                               "d.autoScale = false d.initVisible = false w = zos.window.create_window(d)");
    // On the 1920x1080 screen, centring a 400x250 window gives (1920-400)/2 = 760 and (1080-250)/2
    // = 415.
    EXPECT_TRUE(becomes(centred, {760, 415, 400, 250, false}));
    run("zos.window.destroy_window(w)");
}

TEST_F(ZOsWindowTest, ShowsAndHidesWithAndWithoutCanHide)
{
    OsWindow* w = window(std::string(placed) + "d.initVisible = false w = zos.window.create_window(d)");
    EXPECT_TRUE(becomes(w, {-20, 30, 300, 200, false}));
    EXPECT_FALSE(run<bool>("return w.visible"));
    run("w:show()");
    EXPECT_TRUE(becomes(w, {-20, 30, 300, 200, true}));

    // With can_hide false, hide() leaves the window mapped, while set_visible(false) and assigning
    // visible both bypass the flag.
    run("w.can_hide = false w:hide()");
    EXPECT_FALSE(run<bool>("return w.can_hide"));
    EXPECT_TRUE(becomes(w, {-20, 30, 300, 200, true})) << "hide while can_hide is false";
    run("w:set_visible(false)");
    EXPECT_TRUE(becomes(w, {-20, 30, 300, 200, false})) << "set_visible ignores can_hide";
    run("w.visible = true");
    EXPECT_TRUE(becomes(w, {-20, 30, 300, 200, true}));
    run("w.can_hide = true w:hide()");
    EXPECT_TRUE(becomes(w, {-20, 30, 300, 200, false}));

    // hide_when_no_focus starts false and is only stored here: nothing in this test loses focus.
    EXPECT_FALSE(run<bool>("return w:get_hide_when_no_focus()"));
    EXPECT_TRUE(run<bool>("w:set_hide_when_no_focus(true) return w:get_hide_when_no_focus()"));
    run("zos.window.destroy_window(w)");
}

TEST_F(ZOsWindowTest, MovesAndSizesWithTheContentScale)
{
    OsWindow* w = window(std::string(placed) + "w = zos.window.create_window(d)");
    // Both axes report the 1.5 that was set through Xft.dpi in SetUpTestSuite.
    EXPECT_EQ(run<std::string>("return table.concat({w:get_scale()}, ',')"), "1.5,1.5");

    // Fractional coordinates are truncated toward zero, so 10.9 becomes 10 and -3.7 becomes -3.
    run("w:set_position(10.9, -3.7)");
    EXPECT_TRUE(becomes(w, {10, -3, 300, 200, true}));
    EXPECT_EQ(run<std::string>("return table.concat({w:get_position()}, ',')"), "10,-3");

    struct Step {
        const char* code;
        int width, height;
    };
    // Two arguments or true scale the size: 300x200 becomes 450x300. Fractions are dropped before
    // scaling, so 301.9 becomes 301 and then 451.5, which truncates to 451. The width and height
    // fields take raw pixels.
    const Step steps[] = {
        {"w:set_size(300, 200)", 450, 300},
        {"w:set_size(300, 200, false)", 300, 200},
        {"w:set_size(301.9, 200.2, true)", 451, 300},
        {"w.width = 500", 500, 300},
        {"w.height = 240", 500, 240},
    };
    for (const Step& step : steps) {
        run(step.code);
        EXPECT_TRUE(becomes(w, {10, -3, step.width, step.height, true})) << step.code;
    }
    // A single argument or a non-boolean third argument matches no overload of set_size.
    EXPECT_THAT(errorOf("w:set_size(300)"),
                ::testing::HasSubstr("sol: no matching function call takes this number of arguments"));
    EXPECT_THAT(errorOf("w:set_size(300, 200, 1)"),
                ::testing::HasSubstr("sol: no matching function call takes this number of arguments"));

    run("w:move_to_center()");
    // (1920-500)/2 = 710 and (1080-240)/2 = 420.
    EXPECT_TRUE(becomes(w, {710, 420, 500, 240, true}));
    // The limits are pixels and are not scaled: 100.7 truncates to a minimum of 100.
    run("w:set_size_limit(100.7, 100, 320, -1)");
    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(display, glfwGetX11Window(w->getGlfwWindow()), &hints, &supplied));
    // With -1 as the maximum height, no maximum hint is set at all, and only the minimum flag is
    // present.
    EXPECT_EQ(hints.flags & (PMinSize | PMaxSize), PMinSize);
    EXPECT_EQ(hints.min_width, 100);
    EXPECT_EQ(hints.min_height, 100);
    run("zos.window.destroy_window(w)");
}

TEST_F(ZOsWindowTest, MisusedWindowsRaiseTheBindingLayersErrors)
{
    window(std::string(placed) + "w = zos.window.create_window(d)");
    // The window counts as stack index 1: a method's first argument is 2, an assigned value 3.
    const std::pair<const char*, const char*> cases[] = {
        {"w.width = 250.5", "stack index 3, expected number, received number: not a numeric type or numeric string"},
        {"w.height = '250'", "stack index 3, expected number, received string: not a numeric type"},
        {"w.title = 5", "stack index 3, expected string, received number"},
        {"w.visible = 1", "stack index 3, expected boolean, received number"},
        {"w:set_topmost(nil)", "stack index 2, expected boolean, received nil"},
        {"w:set_enable_title_min_max_menu(true, true)", "stack index 4, expected boolean, received no value"},
        {"w:set_position('10', 20)", "stack index 2, expected number, received string"},
        {"w:set_size_limit(1, 2, 3)", "stack index 5, expected number, received no value"},
        {"w.focusOnShow = false", "sol: cannot set (new_index) into this object: no defined new_index operation"},
        {"w:set_size(300, 200, 1)", "sol: no matching function call takes this number of arguments"},
        {"w.set_visible(true)", "sol: received nil for 'self' argument"},
    };
    for (const auto& [code, fragment] : cases)
        EXPECT_THAT(errorOf(code), ::testing::HasSubstr(fragment)) << code;
    // The failed assignments changed nothing, and focusOnShow is not exposed to scripts, so it
    // reads nil.
    EXPECT_EQ(run<std::string>("return tostring(w.focusOnShow) .. ' ' .. w.title .. ' ' .. w.width"), "nil placed 300");
    run("zos.window.destroy_window(w)");
}

TEST_F(ZOsWindowTest, DestroyedWindowsLeaveSafeReferences)
{
    // kept is a second script reference that outlives the window.
    OsWindow* w = window(std::string(placed) + "w = zos.window.create_window(d) kept = w");
    const Window xwindow = glfwGetX11Window(w->getGlfwWindow());
    ASSERT_TRUE(isTopLevel(xwindow));
    // A window has a non-negative index while OsMgr holds it, and -1 once it is gone.
    const int before = OsMgr::instance()->getWindowIndex(w);
    ASSERT_GE(before, 0);
    EXPECT_EQ(run<int>("return select('#', zos.window.destroy_window(w))"), 0);
    EXPECT_EQ(OsMgr::instance()->getWindowIndex(w), -1);
    EXPECT_FALSE(isTopLevel(xwindow)) << "the X window is gone";

    // The script still holds the window: it reads empty values and changes nothing.
    EXPECT_EQ(run<std::string>("return table.concat({'[' .. kept.title .. ']', kept.width, kept.height, "
                               "tostring(kept.visible), tostring(kept.focus), tostring(kept.topmost), "
                               "tostring(kept.frameless)}, ',')"),
              "[],0,0,false,false,false,false");
    // A destroyed window reads a position of 0,0 and a scale of 1,1.
    EXPECT_EQ(run<std::string>("return table.concat({kept:get_position()}, ',') .. ' ' .. "
                               "table.concat({kept:get_scale()}, ',')"),
              "0,0 1,1");
    // Each of these calls runs without a Lua error, yet the title stays empty and visible stays
    // false.
    run("kept:show() kept.visible = true kept.title = 'again' kept:set_size(10, 10) kept:set_position(5, 5) "
        "kept:set_taskbar_show(false) kept:set_clipboard_listener(true) kept:set_enable_sizebox(true) "
        "kept:set_enable_title_min_max_menu(false, false, false) kept:move_to_center() kept.topmost = true");
    EXPECT_EQ(run<std::string>("return '[' .. kept.title .. ']' .. tostring(kept.visible)"), "[]false");
    // Destroying it again, or nothing at all, does nothing.
    run("zos.window.destroy_window(kept) zos.window.destroy_window(nil) zos.window.destroy_window()");
}

TEST_F(ZOsWindowTest, ThePrimaryWindowIsOneWindowSeenThroughNewReferences)
{
    // Until the host creates a primary window, scripts get nil.
    EXPECT_TRUE(run<bool>("return zos.window.get_primary_window() == nil"));
    ASSERT_NE(OsMgr::instance()->createPrimaryWindow(400, 250, "primary", false, false), nullptr);
    // Each call yields a new reference to the same window: they compare equal through ==, but
    // rawequal tells them apart.
    EXPECT_EQ(run<std::string>("local a, b = zos.window.get_primary_window(), zos.window.get_primary_window() "
                               "return tostring(a == b) .. ' ' .. tostring(rawequal(a, b)) .. ' ' .. a.title"),
              "true false primary");
    OsWindow* other = window(std::string(placed) + "w = zos.window.create_window(d)");
    EXPECT_FALSE(run<bool>("return w == zos.window.get_primary_window()"));
    // The window is destroyed through OsMgr directly, without the script.
    OsMgr::instance()->destroyWindow(other);
}

} // namespace
