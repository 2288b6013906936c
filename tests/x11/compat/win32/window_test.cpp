// Window styles of GLFW windows as a window manager (openbox) sees them, read back from the
// X server by a client of the test's own.
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
// After gtest: the native header brings in Xlib, whose macros clash with gtest's names.
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3.h>
#include <GLFW/glfw3native.h>
#include <windows.h>
#include <win32/glfw_native.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "ChildProcess.h"
#include "MessagePump.h"

namespace {

// Reads what the X server holds about one window.
class Observer {
public:
    // Opens a second X connection from DISPLAY, separate from the one GLFW uses.
    Observer()
        : display_(XOpenDisplay(nullptr))
    {
    }
    ~Observer() { XCloseDisplay(display_); }
    Observer(const Observer&) = delete;
    Observer& operator=(const Observer&) = delete;

    // Returns the atom names in the window's _NET_WM_STATE, each fetched with XGetAtomName and
    // freed after copying. The list is empty when the property is unset.
    std::vector<std::string> states(Window window) const
    {
        std::vector<std::string> names;
        for (unsigned long atom : longs(window, "_NET_WM_STATE", XA_ATOM)) {
            char* name = XGetAtomName(display_, atom);
            names.emplace_back(name);
            XFree(name);
        }
        return names;
    }

    bool hasState(Window window, const std::string& name) const
    {
        const auto names = states(window);
        return std::ranges::find(names, name) != names.end();
    }

    Atom atom(const char* name) const { return XInternAtom(display_, name, False); }

    // Reads up to 64 items of the property with the given type. A missing property, another type
    // or a format other than 32 gives an empty vector. Xlib hands format-32 data as longs, which
    // is why the data is cast to unsigned long.
    std::vector<unsigned long> longs(Window window, const char* property, Atom type) const
    {
        Atom actualType = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<unsigned long> values;
        if (XGetWindowProperty(display_, window, atom(property), 0, 64, False, type,
                               &actualType, &format, &count, &after, &data)
                == Success
            && format == 32)
            values.assign(reinterpret_cast<unsigned long*>(data), reinterpret_cast<unsigned long*>(data) + count);
        if (data)
            XFree(data);
        return values;
    }

    // Empty when the window has no WM_HINTS or the hints lack the InputHint flag; otherwise it
    // holds the input field.
    std::optional<bool> inputHint(Window window) const
    {
        XWMHints* hints = XGetWMHints(display_, window);
        std::optional<bool> input;
        if (hints && (hints->flags & InputHint))
            input = hints->input != False;
        if (hints)
            XFree(hints);
        return input;
    }

    // ICCCM WM_STATE, which the window manager sets while it manages the window.
    bool managed(Window window) const
    {
        const auto state = longs(window, "WM_STATE", atom("WM_STATE"));
        constexpr unsigned long normalState = 1;
        // A first item of 1 means NormalState. An iconic or withdrawn window, or one without the
        // property, counts as not managed.
        return !state.empty() && state[0] == normalState;
    }

    // The window manager has let go of the window entirely once it sits on the root again.
    bool released(Window window) const
    {
        Window root = None, parent = None;
        Window* children = nullptr;
        unsigned count = 0;
        // Only the parent is needed: while the window manager keeps the window inside its frame,
        // the parent is not the root.
        XQueryTree(display_, window, &root, &parent, &children, &count);
        if (children)
            XFree(children);
        return !managed(window) && parent == root;
    }

    Window activeWindow() const
    {
        // _NET_ACTIVE_WINDOW lives on the root window. The result is None when the property is
        // unset.
        const auto active = longs(DefaultRootWindow(display_), "_NET_ACTIVE_WINDOW", XA_WINDOW);
        return active.empty() ? None : active[0];
    }

private:
    Display* display_;
};

class GlfwWindowStyle : public ::testing::Test {
protected:
    // glfwInit runs once for the whole suite; each test creates and destroys its own window.
    static void SetUpTestSuite() { ASSERT_TRUE(glfwInit()); }
    static void TearDownTestSuite() { glfwTerminate(); }

    void SetUp() override
    {
        // Clears hints left over from earlier tests. The window starts hidden so each test decides
        // when the window manager sees it, and with no client API no GL context is made.
        glfwDefaultWindowHints();
        glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
        glfwWindowHint(GLFW_CLIENT_API, GLFW_NO_API);
        window = glfwCreateWindow(200, 100, "style", nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        // Each test reaches the window both through its Win32 handle and through the X window
        // behind it.
        hwnd = glfwGetWin32Window(window);
        ASSERT_NE(hwnd, nullptr);
        xwindow = glfwGetX11Window(window);
    }

    void TearDown() override
    {
        // A test that destroys the window itself sets the pointer to null, so the window is not
        // destroyed twice.
        if (window)
            glfwDestroyWindow(window);
    }

    // Pumps both connections until the observer sees what is expected.
    bool eventually(const std::function<bool()>& condition)
    {
        // GLFW's events are polled in every round, so property changes and window-manager replies
        // are handled while the test waits.
        return pump::until([&] {
            glfwPollEvents();
            return condition();
        });
    }

    // Showing and hiding wait for the window manager to finish with the window, as a user would.
    void showAndWait()
    {
        glfwShowWindow(window);
        // Waits until the window manager sets WM_STATE to NormalState, so later checks see a
        // managed window.
        ASSERT_TRUE(eventually([&] { return observer.managed(xwindow); }));
    }

    void hideAndWait()
    {
        glfwHideWindow(window);
        // Waits until the window is no longer NormalState and sits on the root again, so the next
        // show starts from the same point as the first.
        ASSERT_TRUE(eventually([&] { return observer.released(xwindow); }));
    }

    GLFWwindow* window = nullptr;
    HWND hwnd = nullptr;
    Window xwindow = None;
    Observer observer;
};

TEST_F(GlfwWindowStyle, StartsAsAnApplicationWindowWithAFrame)
{
    EXPECT_EQ(GetWindowLongPtrW(hwnd, GWL_EXSTYLE), WS_EX_APPWINDOW);
    const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_TRUE(style & WS_THICKFRAME);
    EXPECT_EQ(glfwGetWin32Window(window), hwnd);
    EXPECT_TRUE(IsWindow(hwnd));
}

TEST_F(GlfwWindowStyle, ToolWindowWithoutActivationKeepsOffTheTaskbarOverHideAndShow)
{
    // Swaps WS_EX_APPWINDOW for the tool-window and no-activate bits. The old value is exactly
    // WS_EX_APPWINDOW, so SetWindowLongPtrW must return that.
    const LONG_PTR exStyle = (GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & ~WS_EX_APPWINDOW) | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE;
    EXPECT_EQ(SetWindowLongPtrW(hwnd, GWL_EXSTYLE, exStyle), WS_EX_APPWINDOW);
    EXPECT_EQ(GetWindowLongPtrW(hwnd, GWL_EXSTYLE), exStyle);
    // The style reaches X before any show: input hint false and _NET_WM_USER_TIME 0, which EWMH
    // defines as not to be focused when mapped.
    EXPECT_EQ(observer.inputHint(xwindow), false);
    EXPECT_EQ(observer.longs(xwindow, "_NET_WM_USER_TIME", XA_CARDINAL), std::vector<unsigned long>{0});

    // Two rounds show that the skip states survive a hide and a second show, not just the first
    // map.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        showAndWait();
        EXPECT_TRUE(eventually([&] {
            return observer.hasState(xwindow, "_NET_WM_STATE_SKIP_TASKBAR")
                && observer.hasState(xwindow, "_NET_WM_STATE_SKIP_PAGER");
        }));
        // Not focused by the window manager on show.
        EXPECT_NE(observer.activeWindow(), xwindow);
        hideAndWait();
    }

    // Back to a plain application window: the skip state goes, the input hint is true again and
    // the user time property is removed.
    SetWindowLongPtrW(hwnd, GWL_EXSTYLE, WS_EX_APPWINDOW);
    showAndWait();
    EXPECT_TRUE(eventually([&] { return !observer.hasState(xwindow, "_NET_WM_STATE_SKIP_TASKBAR"); }));
    EXPECT_EQ(observer.inputHint(xwindow), true);
    EXPECT_TRUE(observer.longs(xwindow, "_NET_WM_USER_TIME", XA_CARDINAL).empty());
}

TEST_F(GlfwWindowStyle, TopmostThroughSetWindowPos)
{
    showAndWait();
    // SWP_NOMOVE | SWP_NOSIZE leave the geometry alone, so only the z-order change is tested. The
    // style bit follows at once, the X state after pumping.
    ASSERT_TRUE(SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_TRUE(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_TRUE(eventually([&] { return observer.hasState(xwindow, "_NET_WM_STATE_ABOVE"); }));
    ASSERT_TRUE(SetWindowPos(hwnd, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_FALSE(GetWindowLongPtrW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_TRUE(eventually([&] { return !observer.hasState(xwindow, "_NET_WM_STATE_ABOVE"); }));
}

TEST_F(GlfwWindowStyle, FrameBoxesBecomeWindowManagerFunctionsAndKeepTheDecorations)
{
    // With decorations turned off through GLFW, the Win32 frame boxes still decide which Motif
    // functions are allowed.
    glfwSetWindowAttrib(window, GLFW_DECORATED, GLFW_FALSE);
    // Drops the maximize box and the resizing frame; every other style bit stays as it was.
    const LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE) & ~(WS_MAXIMIZEBOX | WS_THICKFRAME);
    SetWindowLongPtrW(hwnd, GWL_STYLE, style);
    // SWP_FRAMECHANGED applies the new style. The Motif hints are read right after, without
    // pumping.
    ASSERT_TRUE(SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED));
    const auto hints = observer.longs(xwindow, "_MOTIF_WM_HINTS", observer.atom("_MOTIF_WM_HINTS"));
    ASSERT_GE(hints.size(), 3u);
    // The Motif hint items are flags, functions and decorations. Flags 3 marks both the functions
    // and the decorations items as given.
    constexpr unsigned long functionsAndDecorations = 3, resize = 2, minimize = 8, maximize = 16, close = 32;
    EXPECT_EQ(hints[0] & functionsAndDecorations, functionsAndDecorations);
    // Of the four functions checked, only minimize and close remain, because the maximize box and
    // the thick frame were removed.
    EXPECT_EQ(hints[1] & (resize | minimize | maximize | close), minimize | close);
    // A decorations item of 0 matches GLFW_DECORATED being false.
    EXPECT_EQ(hints[2], 0u);
    EXPECT_EQ(DwmSetWindowAttribute(hwnd, DWMWA_WINDOW_CORNER_PREFERENCE, &style, 4), S_OK);
}

TEST_F(GlfwWindowStyle, DestroyedWindowLeavesADeadHandle)
{
    glfwDestroyWindow(window);
    window = nullptr;
    // Pumps until the handle stops being a window. After that, style queries return 0 and posting
    // to the handle fails.
    EXPECT_TRUE(pump::until([&] { return !IsWindow(hwnd); }));
    EXPECT_EQ(GetWindowLongPtrW(hwnd, GWL_EXSTYLE), 0);
    EXPECT_FALSE(PostMessageW(hwnd, WM_USER, 0, 0));
}

TEST(CursorPosition, FollowsThePointer)
{
    // xdotool moves the X pointer, and GetCursorPos must report the same coordinates with no pump
    // in between.
    ASSERT_EQ(testsupport::runCommand({"xdotool", "mousemove", "123", "45"}), 0);
    POINT point{};
    ASSERT_TRUE(GetCursorPos(&point));
    EXPECT_EQ(point.x, 123);
    EXPECT_EQ(point.y, 45);
    // A null output pointer is refused with FALSE.
    EXPECT_FALSE(GetCursorPos(nullptr));
}

} // namespace
