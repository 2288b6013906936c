// The OS manager on a bare X server: the primary window from the configuration, the window
// list and its lookups, closed windows destroyed at frame end, the window icon, and the pump's
// waiting.
#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <GLFW/glfw3.h>

#include "ChildProcess.h"
#include "PlatformSession.h"
#include "core/ShutdownSignal.h"
#include "platform/ClipboardEvent.h"
#include "platform/GlobalEventMgr.h"
#include "platform/OsWindow.h"
#include "Xclip.h"

// After gtest and the engine: Xlib's macros clash with their names.
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3native.h>
#include <X11/Xatom.h>

namespace {

using namespace std::chrono_literals;

// The suite starts the OS manager once, with a visible, opaque primary window. Every test shares
// it, so each test undoes the windows and flags it changes.
class OsMgrTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(platformtest::startOsMgr("[app]\ninit_visible = true\ninit_transparent = false\n"));
    }

    static OsMgr* os() { return OsMgr::instance(); }
};

// Asks a window to close as a window manager's close button does.
void requestClose(OsWindow* window)
{
    // Builds a WM_PROTOCOLS client message carrying WM_DELETE_WINDOW, the request a window manager
    // sends when its close button is clicked, and sends it straight to the window.
    Display* display = glfwGetX11Display();
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = glfwGetX11Window(window->getGlfwWindow());
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    // Format 32 makes data.l the payload; l[0] names the protocol being invoked.
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // An empty event mask delivers the event to the client that created the window, here GLFW,
    // which then sets the window's should-close flag.
    XSendEvent(display, event.xclient.window, False, NoEventMask, &event);
    // Flushes the message to the server before the pump starts waiting for it.
    XFlush(display);
}

TEST_F(OsMgrTest, WindowListLookupsAndDestroyedShells)
{
    OsWindow* primary = os()->getPrimaryWindow();
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(os()->getWindowIndex(primary), 0);
    EXPECT_EQ(os()->findWindowByGlfw(primary->getGlfwWindow()), primary);
    EXPECT_EQ(os()->findWindowByHwnd(primary->getHwnd()), primary);
    // A null GLFW handle matches no window.
    EXPECT_EQ(os()->findWindowByGlfw(nullptr), nullptr);

    OsWindowDesc hidden;
    hidden.initVisible = false;
    hidden.initCenter = false;
    hidden.x = 30;
    hidden.y = 40;
    OsWindow* window = os()->createWindow(hidden);
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->getPosition(), std::make_pair(30, 40));
    // The second window takes index 1, and the primary window keeps its place.
    EXPECT_EQ(os()->getWindowIndex(window), 1);
    EXPECT_EQ(os()->getPrimaryWindow(), primary);
    os()->destroyWindow(window);
    // After destroyWindow the window is no longer listed, but the pointer stays usable, as the
    // checks below rely on.
    EXPECT_EQ(os()->getWindowIndex(window), -1);
    // Destroyed windows stay behind as empty shells.
    EXPECT_FALSE(window->isValid());
    EXPECT_EQ(window->getTitle(), "");
    EXPECT_EQ(window->getWidth(), 0u);
    EXPECT_EQ(window->getHwnd(), nullptr);
    // Calls on the emptied shell are accepted, including a second destroyWindow.
    window->setVisible(true);
    os()->destroyWindow(window);
}

// The icon as the window system holds it: width and height, then the pixels; empty without one.
std::vector<long> iconOf(OsWindow* window)
{
    Display* display = glfwGetX11Display();
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // Reads only the first two longs of _NET_WM_ICON (offset 0, length 2), which hold the width
    // and height; the pixels are never fetched.
    XGetWindowProperty(display, glfwGetX11Window(window->getGlfwWindow()), XInternAtom(display, "_NET_WM_ICON", False),
                       0, 2, False, XA_CARDINAL, &type, &format, &count, &after, &data);
    std::vector<long> icon;
    // Xlib returns format-32 properties as arrays of long whatever the platform's size of long, so
    // long is the right element type here.
    if (data && format == 32)
        icon.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
    // Xlib allocates the returned data, so it is freed even when the format did not match.
    if (data)
        XFree(data);
    return icon;
}

// The primary window's icon was decoded ahead, on a worker thread; later windows decode their
// own. Each has it as it is made.
TEST_F(OsMgrTest, EveryWindowHasTheIconFromItsCreation)
{
    // Both windows report 1024 by 1024 straight after createWindow returns, with no pumping in
    // between.
    EXPECT_EQ(iconOf(os()->getPrimaryWindow()), (std::vector<long>{1024, 1024}));
    OsWindow* later = os()->createWindow(OsWindowDesc{});
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(iconOf(later), (std::vector<long>{1024, 1024}));
    os()->destroyWindow(later);
}

TEST_F(OsMgrTest, ClosedWindowStaysListedUntilTheFrameEnds)
{
    OsWindow* window = os()->createWindow(OsWindowDesc{});
    ASSERT_NE(window, nullptr);
    requestClose(window);
    // The close request arrives through the pump. Once GLFW has flagged the window, it stays
    // listed (index 0 or above) until destroyPendingWindows runs.
    ASSERT_TRUE(platformtest::pumpUntil([&] { return glfwWindowShouldClose(window->getGlfwWindow()) != 0; }));
    EXPECT_GE(os()->getWindowIndex(window), 0);
    os()->destroyPendingWindows();
    EXPECT_EQ(os()->getWindowIndex(window), -1);
    EXPECT_FALSE(window->isValid());
    // A second call, with nothing pending, is accepted.
    os()->destroyPendingWindows();
}

TEST_F(OsMgrTest, HandlersMayDestroyWindowsWhileThePumpWalksThem)
{
    OsWindow* primary = os()->getPrimaryWindow();
    OsWindow* second = os()->createWindow(OsWindowDesc{});
    ASSERT_NE(second, nullptr);
    // Both windows listen for clipboard changes, so a single copy could raise an event for each of
    // them.
    primary->setClipboardListener(true);
    second->setClipboardListener(true);
    std::vector<std::int16_t> sources;
    EventHandlerBase destroyer([&](EventBase* event) {
        sources.push_back(event->windowIndex);
        // The second window is destroyed during the first delivery. The pump must not then deliver
        // to it, so only index 0 is ever recorded.
        os()->destroyWindow(second);
    });
    GlobalEventMgr::instance()->addHandler(EventType::Clipboard, &destroyer);

    ASSERT_TRUE(testsupport::copyWithXclip("walk"));
    platformtest::pumpFor(300ms);
    GlobalEventMgr::instance()->removeHandler(EventType::Clipboard, &destroyer);
    // Only the primary window's listener is switched off, because the second window is already
    // gone.
    primary->setClipboardListener(false);
    EXPECT_EQ(sources, std::vector<std::int16_t>{0});
    EXPECT_EQ(os()->getWindowIndex(second), -1);
}

TEST_F(OsMgrTest, WaitingForMessagesEndsForAWakeUpOrAShutdownSignal)
{
    {
        std::thread poster([] {
            std::this_thread::sleep_for(100ms);
            glfwPostEmptyEvent();
        });
        // processEvents(false) blocks waiting for a message. The empty event posted from the other
        // thread ends the wait after about 100 ms.
        os()->processEvents(false);
        poster.join();
    }
    // The handler is installed before the signal is raised, so SIGTERM sets the requested flag
    // rather than ending the process, and the wait returns.
    ShutdownSignal::install();
    std::thread signaller([] {
        std::this_thread::sleep_for(100ms);
        std::raise(SIGTERM);
    });
    os()->processEvents(false);
    signaller.join();
    EXPECT_TRUE(ShutdownSignal::requested());
}

TEST_F(OsMgrTest, CursorPositionOnTheDesktop)
{
    ASSERT_EQ(testsupport::runCommand({"xdotool", "mousemove", "321", "123"}), 0);
    EXPECT_EQ(os()->getMousePositionGlobal(), std::make_pair(321, 123));
}

TEST_F(OsMgrTest, LosingTheFocusHidesOnlyAWindowThatMayHide)
{
    OsWindow* primary = os()->getPrimaryWindow();
    Display* other = XOpenDisplay(nullptr);
    // A plain window on a separate connection, mapped so that it can take the focus away from the
    // primary window.
    const Window otherWindow = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 50, 50, 0, 0, 0);
    XMapWindow(other, otherWindow);
    XSync(other, False);
    // hideWhenNoFocus is on in both passes. With canHide false the window stays visible after
    // losing focus; with canHide true it hides.
    for (bool canHide : {false, true}) {
        SCOPED_TRACE(canHide);
        primary->show();
        primary->setCanHide(canHide);
        primary->setHideWhenNoFocus(true);
        primary->setFocus(true);
        ASSERT_TRUE(platformtest::pumpUntil([&] { return primary->isFocused(); }));
        XSetInputFocus(other, otherWindow, RevertToParent, CurrentTime);
        XSync(other, False);
        ASSERT_TRUE(platformtest::pumpUntil([&] { return !primary->isFocused(); }));
        // Gives the hide time to take effect after the focus has left.
        platformtest::pumpFor(100ms);
        EXPECT_EQ(primary->isVisible(), !canHide);
    }
    XCloseDisplay(other);
    // Restores the shared primary window for the tests that follow.
    primary->setHideWhenNoFocus(false);
    primary->show();
}

} // namespace
