// zos.window and zos.system's focus record where a window manager has the last word: the
// window's stacking, frame, taskbar button and minimising as the X properties show them, and the
// focus going back to the program the user was typing in.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>

#include "KeyRecorder.h"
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

using ::testing::Contains;
using ::testing::Not;

// Checks how zos.window and zos.system requests show up on the X server once a window manager has
// acted on them. SetUpTestSuite opens a second Xlib connection, used only to read window
// properties and attributes, and calls OsMgr's before_init. Each test creates a window from Lua
// through window(), which waits until the window is mapped. The test then changes a setting from
// the script and polls with eventually() until the X property agrees, because the window manager
// applies each change in its own time.
class ZOsDesktopTest : public zostest::ZOsTest {
protected:
    static void SetUpTestSuite()
    {
        // A null display means no X server is reachable, so the suite stops before any test
        // touches X.
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
        ASSERT_TRUE(OsMgr::instance()->before_init());
    }

    static Window xwindowOf(OsWindow* w) { return glfwGetX11Window(w->getGlfwWindow()); }

    // Returns the property as longs only when it is stored in 32-bit format, because Xlib hands
    // such data back as an array of long. Any other format, a missing property or a failed call
    // gives an empty vector. At most 64 items are read.
    static std::vector<long> property(Window window, const char* name)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<long> values;
        if (XGetWindowProperty(display, window, XInternAtom(display, name, False), 0, 64, False, AnyPropertyType,
                               &type, &format, &count, &after, &data) == Success &&
            format == 32)
            values.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
        // XGetWindowProperty can allocate data even when the format check rejects it, so it is
        // freed on every path.
        if (data)
            XFree(data);
        return values;
    }

    // Turns each atom listed in _NET_WM_STATE into its name, so tests can match strings such as
    // _NET_WM_STATE_ABOVE.
    static std::vector<std::string> netWmState(OsWindow* w)
    {
        std::vector<std::string> names;
        for (long atom : property(xwindowOf(w), "_NET_WM_STATE")) {
            char* name = XGetAtomName(display, static_cast<Atom>(atom));
            names.emplace_back(name);
            XFree(name);
        }
        return names;
    }

    // Waits until check holds, letting GLFW handle its events meanwhile.
    template <typename Check>
    static bool eventually(Check check)
    {
        // Gives up after five seconds. A check that already holds returns true without pumping
        // GLFW at all.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!check()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            glfwPollEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    }

    // The code must assign the new window to the global w. The wait for IsViewable makes sure the
    // window manager has mapped it before a test reads properties that only then exist.
    OsWindow* window(const std::string& code)
    {
        run(code);
        OsWindow* w = lua["w"].get<OsWindow*>();
        EXPECT_TRUE(eventually([w] {
            XWindowAttributes attributes{};
            XGetWindowAttributes(display, xwindowOf(w), &attributes);
            return attributes.map_state == IsViewable;
        }));
        return w;
    }

    static inline Display* display = nullptr;
};

// Shared prefix for the window descriptor, with automatic scaling turned off. Each test appends
// its own fields and the create_window call.
constexpr const char* shown = "local d = zos.window.OsWindowDesc.new() d.autoScale = false ";

TEST_F(ZOsDesktopTest, TopmostKeepsTheWindowAbove)
{
    OsWindow* w = window(std::string(shown) + "w = zos.window.create_window(d)");
    EXPECT_FALSE(run<bool>("return w.topmost"));
    run("w.topmost = true");
    EXPECT_TRUE(eventually([w] { return ::testing::Value(netWmState(w), Contains("_NET_WM_STATE_ABOVE")); }));
    EXPECT_TRUE(run<bool>("return w.topmost"));
    run("w:set_topmost(false)");
    EXPECT_TRUE(eventually([w] { return ::testing::Value(netWmState(w), Not(Contains("_NET_WM_STATE_ABOVE"))); }));
    EXPECT_FALSE(run<bool>("return w.topmost"));
    run("zos.window.destroy_window(w)");
}

TEST_F(ZOsDesktopTest, FramelessWindowsAskForNoDecorations)
{
    // _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
    OsWindow* w = window(std::string(shown) + "d.frameless = true w = zos.window.create_window(d)");
    EXPECT_TRUE(run<bool>("return w.frameless"));
    // Index 2 of _MOTIF_WM_HINTS holds the decorations field. at() throws if the property has
    // fewer than three values.
    EXPECT_EQ(property(xwindowOf(w), "_MOTIF_WM_HINTS").at(2), 0);
    run("w:set_frameless(false)");
    EXPECT_FALSE(run<bool>("return w.frameless"));
    EXPECT_TRUE(eventually([w] { return property(xwindowOf(w), "_MOTIF_WM_HINTS").at(2) != 0; }));
    run("w.frameless = true");
    EXPECT_TRUE(eventually([w] { return property(xwindowOf(w), "_MOTIF_WM_HINTS").at(2) == 0; }));
    run("zos.window.destroy_window(w)");
}

TEST_F(ZOsDesktopTest, TaskbarFlagSwitchesTheTaskbarButton)
{
    OsWindow* w = window(std::string(shown) + "w = zos.window.create_window(d)");
    EXPECT_THAT(netWmState(w), Not(Contains("_NET_WM_STATE_SKIP_TASKBAR")));
    run("w:set_taskbar_show(false)");
    EXPECT_TRUE(eventually([w] { return ::testing::Value(netWmState(w), Contains("_NET_WM_STATE_SKIP_TASKBAR")); }));
    XWMHints* hints = XGetWMHints(display, xwindowOf(w));
    ASSERT_NE(hints, nullptr);
    // Both the InputHint flag and a false input field are required.
    EXPECT_TRUE((hints->flags & InputHint) && !hints->input) << "a window without a button does not take the focus";
    XFree(hints);
    run("w:set_taskbar_show(true)");
    EXPECT_TRUE(
        eventually([w] { return ::testing::Value(netWmState(w), Not(Contains("_NET_WM_STATE_SKIP_TASKBAR"))); }));
    run("zos.window.destroy_window(w)");
}

TEST_F(ZOsDesktopTest, FocusFalseMinimisesTheWindow)
{
    OsWindow* w = window(std::string(shown) + "w = zos.window.create_window(d)");
    run("w.focus = true");
    EXPECT_TRUE(eventually([this] { return run<bool>("return w.focus"); }));
    run("w.focus = false");
    // WM_STATE: state, icon window; 3 is IconicState.
    EXPECT_TRUE(eventually([w] {
        const std::vector<long> state = property(xwindowOf(w), "WM_STATE");
        return !state.empty() && state[0] == IconicState;
    }));
    EXPECT_TRUE(w->isIconified());
    run("zos.window.destroy_window(w)");
}

TEST_F(ZOsDesktopTest, FocusGoesBackToTheProgramRecordedBefore)
{
    testsupport::KeyRecorder typingIn;
    const auto activeWindow = [] {
        // Reads the root window's _NET_ACTIVE_WINDOW and uses 0 when it is unset, so the
        // comparisons below simply fail until the window manager has reported a window.
        const std::vector<long> active = property(DefaultRootWindow(display), "_NET_ACTIVE_WINDOW");
        return active.empty() ? 0L : active.front();
    };
    ASSERT_TRUE(eventually([&] { return activeWindow() == static_cast<long>(typingIn.window()); }));
    OsWindow* w = window(std::string(shown) + "w = zos.window.create_window(d)");

    // Nothing recorded yet: restoring leaves the focus where it is.
    run("w.focus = true");
    ASSERT_TRUE(eventually([&] { return activeWindow() == static_cast<long>(xwindowOf(w)); }));
    // select('#', ...) counts the returned values, so 0 means the call returns nothing at all, not
    // even nil.
    EXPECT_EQ(run<int>("return select('#', zos.system.restore_prev_focus_window())"), 0);
    // Waits long enough for any unwanted focus change to appear before checking that focus stayed
    // on w.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(activeWindow(), static_cast<long>(xwindowOf(w)));

    run("w.visible = false");
    ASSERT_TRUE(eventually([&] { return activeWindow() == static_cast<long>(typingIn.window()); }));
    // The recording happens while the key recorder is active, so it is the window that a later
    // restore returns focus to.
    EXPECT_EQ(run<int>("return select('#', zos.system.record_prev_focus_window())"), 0);
    run("w:show() w.focus = true");
    ASSERT_TRUE(eventually([&] { return activeWindow() == static_cast<long>(xwindowOf(w)); }));
    run("zos.system.restore_prev_focus_window()");
    EXPECT_TRUE(eventually([&] { return activeWindow() == static_cast<long>(typingIn.window()); }));
    run("zos.window.destroy_window(w)");
}

} // namespace
