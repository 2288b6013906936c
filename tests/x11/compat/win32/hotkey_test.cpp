// System-wide hotkeys as a user meets them: xdotool presses keys on the X server, other X
// clients hold combinations, the hotkey arrives as WM_HOTKEY in our queue.
#include <chrono>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include "ChildProcess.h"
#include "KeyRecorder.h"
#include "MessagePump.h"

namespace {

using namespace std::chrono_literals;

// Another program on the same display, holding key grabs of its own.
class OtherClient {
public:
    OtherClient()
        : display_(XOpenDisplay(nullptr))
    {
    }
    ~OtherClient() { XCloseDisplay(display_); }
    OtherClient(const OtherClient&) = delete;
    OtherClient& operator=(const OtherClient&) = delete;

    void grab(KeySym keysym, unsigned modifiers)
    {
        XGrabKey(display_, XKeysymToKeycode(display_, keysym), modifiers, DefaultRootWindow(display_), True,
                 GrabModeAsync, GrabModeAsync);
        XSync(display_, False);
    }

    int pressesReceived()
    {
        XSync(display_, False);
        int presses = 0;
        XEvent event;
        while (XCheckTypedEvent(display_, KeyPress, &event))
            ++presses;
        return presses;
    }

private:
    Display* display_;
};

class Hotkey : public ::testing::Test {
protected:
    void TearDown() override
    {
        UnregisterHotKey(window.hwnd(), 1);
        UnregisterHotKey(window.hwnd(), 2);
    }

    // The hotkey messages that come: count of them at least, and any extra ones.
    std::vector<MSG> hotkeys(std::size_t count) { return pump::collect(window.hwnd(), WM_HOTKEY, count); }

    pump::MessageWindow window;
};

TEST_F(Hotkey, EachPressPostsOneMessageWhateverTheLockKeys)
{
    ASSERT_TRUE(RegisterHotKey(window.hwnd(), 1, MOD_WIN | MOD_NOREPEAT, VK_OEM_3));
    for (const char* lockKey : {"", "Num_Lock", "Caps_Lock"}) {
        SCOPED_TRACE(lockKey);
        const auto toggleLock = [&] {
            if (*lockKey) {
                ASSERT_EQ(testsupport::runCommand({"xdotool", "key", lockKey}), 0);
            }
        };
        toggleLock();
        ASSERT_EQ(testsupport::runCommand({"xdotool", "key", "super+grave", "key", "super+grave"}), 0);
        const auto messages = hotkeys(2);
        toggleLock();
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[0].wParam, 1u);
        EXPECT_EQ(messages[0].lParam, MAKELPARAM(MOD_WIN, VK_OEM_3));
    }
}

TEST_F(Hotkey, OtherModifiersOrKeysDoNotFire)
{
    ASSERT_TRUE(RegisterHotKey(window.hwnd(), 1, MOD_CONTROL | MOD_ALT | MOD_NOREPEAT, 'K'));
    ASSERT_EQ(testsupport::runCommand(
                  {"xdotool", "key", "ctrl+k", "key", "alt+k", "key", "ctrl+alt+j", "key", "ctrl+alt+shift+k"}),
              0);
    EXPECT_TRUE(hotkeys(0).empty());
    ASSERT_EQ(testsupport::runCommand({"xdotool", "key", "ctrl+alt+k"}), 0);
    EXPECT_EQ(hotkeys(1).size(), 1u);
}

TEST_F(Hotkey, HeldKeyRepeatsOnlyWithoutNoRepeat)
{
    struct Case {
        UINT modifiers;
        bool repeats;
    };
    for (const Case& c : {Case{MOD_WIN | MOD_NOREPEAT, false}, Case{MOD_WIN, true}}) {
        SCOPED_TRACE(c.modifiers);
        ASSERT_TRUE(RegisterHotKey(window.hwnd(), 1, c.modifiers, VK_OEM_3));
        ASSERT_EQ(testsupport::runCommand(
                      {"xdotool", "keydown", "super+grave", "sleep", "1.5", "keyup", "grave", "keyup", "super"}),
                  0);
        const auto messages = hotkeys(c.repeats ? 3 : 1);
        if (c.repeats)
            EXPECT_GT(messages.size(), 2u);
        else
            EXPECT_EQ(messages.size(), 1u);
        ASSERT_TRUE(UnregisterHotKey(window.hwnd(), 1));
    }
}

// The hotkey takes its key's press and nothing else: the modifier held with it goes up in the
// focused program whichever key the user lets go first, without this thread pumping, and the
// next keys arrive there as usual. The hotkey key's own release goes there too, as elsewhere.
// Keys that follow the press at once (typed by a program) are no exception: the keyboard waits
// for the keyboard thread to hand it back.
TEST_F(Hotkey, FocusedProgramSeesTheModifierGoUp)
{
    struct Case {
        const char* name;
        std::vector<std::string> xdotool;
        std::vector<std::string> received;
    };
    const std::vector<Case> cases{
        {"modifier let go first",
         {"keydown", "super", "keydown", "grave", "keyup", "super", "keyup", "grave", "key", "a"},
         {"press Super_L", "release Super_L", "release grave", "press a", "release a"}},
        {"typed back to back",
         {"keydown", "--delay", "0", "super", "grave", "keyup", "--delay", "0", "super", "grave", "key", "a"},
         {"press Super_L", "release Super_L", "release grave", "press a", "release a"}},
        {"key let go first",
         {"keydown", "super", "keydown", "grave", "keyup", "grave", "keyup", "super", "key", "a"},
         {"press Super_L", "release grave", "release Super_L", "press a", "release a"}},
    };
    testsupport::KeyRecorder recorder;
    ASSERT_TRUE(RegisterHotKey(window.hwnd(), 1, MOD_WIN | MOD_NOREPEAT, VK_OEM_3));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorder.clear();
        std::vector<std::string> argv{"xdotool"};
        argv.insert(argv.end(), c.xdotool.begin(), c.xdotool.end());
        ASSERT_EQ(testsupport::runCommand(argv), 0);
        ASSERT_TRUE(recorder.waitForKeys(c.received.size()));
        EXPECT_EQ(hotkeys(1).size(), 1u);
        EXPECT_EQ(recorder.keys(), c.received);
    }
}

TEST_F(Hotkey, CombinationHeldElsewhereIsRefused)
{
    {
        OtherClient other;
        other.grab(XK_grave, Mod4Mask);
        EXPECT_FALSE(RegisterHotKey(window.hwnd(), 1, MOD_WIN | MOD_NOREPEAT, VK_OEM_3));
        // The refusal leaves the other program's grab working.
        ASSERT_EQ(testsupport::runCommand({"xdotool", "key", "super+grave"}), 0);
        EXPECT_EQ(other.pressesReceived(), 1);
    }
    EXPECT_TRUE(RegisterHotKey(window.hwnd(), 1, MOD_WIN | MOD_NOREPEAT, VK_OEM_3));
    EXPECT_FALSE(RegisterHotKey(window.hwnd(), 2, MOD_WIN | MOD_NOREPEAT, VK_OEM_3));
}

// A library that starts later (a toolkit) installs a process-wide error handler of its own that
// drops the errors of connections it does not know: the refusal is still seen.
TEST_F(Hotkey, CombinationHeldElsewhereIsRefusedAfterAnotherErrorHandlerCame)
{
    ASSERT_TRUE(RegisterHotKey(window.hwnd(), 1, MOD_WIN | MOD_NOREPEAT, VK_OEM_3));
    ASSERT_TRUE(UnregisterHotKey(window.hwnd(), 1));
    const XErrorHandler ours = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    OtherClient other;
    other.grab(XK_grave, Mod4Mask);
    EXPECT_FALSE(RegisterHotKey(window.hwnd(), 1, MOD_WIN | MOD_NOREPEAT, VK_OEM_3));
    XSetErrorHandler(ours);
}

TEST_F(Hotkey, KeyWithoutKeycodeIsRefusedWithoutTakingOtherKeys)
{
    for (UINT virtualKey : {0u, static_cast<UINT>(VK_OEM_8), 0xFFu}) {
        SCOPED_TRACE(virtualKey);
        EXPECT_FALSE(RegisterHotKey(window.hwnd(), 1, MOD_WIN | MOD_NOREPEAT, virtualKey));
    }
    OtherClient other;
    other.grab(XK_a, Mod4Mask);
    ASSERT_EQ(testsupport::runCommand({"xdotool", "key", "super+a"}), 0);
    EXPECT_EQ(other.pressesReceived(), 1);
}

TEST_F(Hotkey, UnregisterReleasesTheCombination)
{
    EXPECT_FALSE(UnregisterHotKey(window.hwnd(), 1));
    ASSERT_TRUE(RegisterHotKey(window.hwnd(), 1, MOD_SHIFT | MOD_NOREPEAT, VK_F1 + 4));
    EXPECT_FALSE(UnregisterHotKey(window.hwnd(), 2));
    EXPECT_TRUE(UnregisterHotKey(window.hwnd(), 1));
    EXPECT_FALSE(UnregisterHotKey(window.hwnd(), 1));
    ASSERT_EQ(testsupport::runCommand({"xdotool", "key", "shift+F5"}), 0);
    EXPECT_TRUE(hotkeys(0).empty());
    OtherClient other;
    other.grab(XK_F5, ShiftMask);
    ASSERT_EQ(testsupport::runCommand({"xdotool", "key", "shift+F5"}), 0);
    EXPECT_EQ(other.pressesReceived(), 1);
}

TEST_F(Hotkey, ClosedWindowCannotRegister)
{
    HWND closed = nullptr;
    {
        pump::MessageWindow gone;
        closed = gone.hwnd();
    }
    EXPECT_FALSE(RegisterHotKey(closed, 1, MOD_WIN, VK_OEM_3));
}

} // namespace
