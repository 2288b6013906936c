// Global hotkeys on the primary window as a user meets them: xdotool presses the keys, the
// frame's pump delivers the press to the hotkey's handlers and then to the event bus.
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "PlatformSession.h"
#include "platform/GlobalEventMgr.h"
#include "platform/GlobalHotkeyMgr_Win32.h"
#include "platform/Key.h"
#include "platform/Modifier.h"
#include "platform/OsWindow.h"

// After gtest and the engine: Xlib's macros clash with their names.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

using namespace std::chrono_literals;

// One press as a recorder saw it: the handler's label, plus the id and window index copied from
// the hotkey event, so the order and source of deliveries can be checked after the pump has run.
struct Delivery {
    std::string handler;
    std::uint32_t id;
    std::int16_t windowIndex;
};

// All tests share the suite's single OS manager, whose primary window stays hidden. The bus
// handler is attached in SetUp, and the super+grave grab is released in TearDown, so a test that
// stops early does not leave the grab in place for the next test.
class GlobalHotkeys : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(platformtest::startOsMgr("[app]\ninit_visible = false\n")); }

    void SetUp() override
    {
        // The bus handler records under the label "bus". Hotkey handlers and the bus therefore
        // land in one deliveries list, and a test can see where the bus delivery falls among them.
        GlobalEventMgr::instance()->addHandler(EventType::Hotkey, &busHandler);
    }

    void TearDown() override
    {
        GlobalEventMgr::instance()->removeHandler(EventType::Hotkey, &busHandler);
        // This runs even when the test has already unregistered the combination. Its result is not
        // checked, because a second unregister returns false.
        hotkeys()->unregisterHotkey(primary(), superGrave);
    }

    static GlobalHotkeyMgr_Win32* hotkeys() { return GlobalHotkeyMgr_Win32::instance(); }
    static OsWindow* primary() { return OsMgr::instance()->getPrimaryWindow(); }

    // Builds a handler that casts each event to GlobalHotkeyEvent. It is only ever added for
    // hotkey events, so the cast holds. The lambda captures this, so the handler must not outlive
    // the fixture.
    EventHandlerBase recorder(const std::string& name)
    {
        return EventHandlerBase([this, name](EventBase* event) {
            const auto* hotkey = static_cast<GlobalHotkeyEvent*>(event);
            deliveries.push_back({name, hotkey->id, hotkey->windowIndex});
        });
    }

    // Pumps for the given time, then returns the labels recorded so far in order and empties the
    // list. Each call therefore sees only the presses made since the previous call.
    std::vector<std::string> handlersCalled(std::chrono::milliseconds during)
    {
        platformtest::pumpFor(during);
        std::vector<std::string> names;
        for (const auto& delivery : deliveries)
            names.push_back(delivery.handler);
        deliveries.clear();
        return names;
    }

    // Left meta with the tilde key; xdotool types this combination as super+grave.
    const Hotkey superGrave{Modifier::LeftMeta, Key::Tilde};
    std::vector<Delivery> deliveries;
    // Declared after deliveries, which the recorder reaches through this. Members are built in
    // declaration order, so deliveries already exists when this handler is made.
    EventHandlerBase busHandler = recorder("bus");
};

TEST_F(GlobalHotkeys, EachPressReachesTheHotkeyHandlersThenTheBus)
{
    EventHandlerBase first = recorder("first");
    EventHandlerBase second = recorder("second");
    // Registering returns false when the combination cannot be grabbed, so later steps would be
    // meaningless without it.
    ASSERT_TRUE(hotkeys()->registerHotkey(primary(), superGrave));
    hotkeys()->addHandler(superGrave, &first);
    hotkeys()->addHandler(superGrave, &second);

    ASSERT_EQ(testsupport::runCommand({"xdotool", "key", "super+grave"}), 0);
    platformtest::pumpFor(300ms);
    ASSERT_EQ(deliveries.size(), 3u);
    EXPECT_EQ(deliveries[0].handler, "first");
    EXPECT_EQ(deliveries[1].handler, "second");
    EXPECT_EQ(deliveries[2].handler, "bus");
    EXPECT_EQ(deliveries[0].id, 2364697736u);
    // Index 0 is the primary window's place in the window list.
    EXPECT_EQ(deliveries[0].windowIndex, 0);
    deliveries.clear();

    ASSERT_EQ(testsupport::runCommand({"xdotool", "key", "super+grave", "key", "super+grave"}), 0);
    // Two presses in one xdotool call give two full rounds. In each round the hotkey handlers run
    // in the order they were added, then the bus.
    EXPECT_EQ(handlersCalled(300ms), (std::vector<std::string>{"first", "second", "bus", "first", "second", "bus"}));
    // A held key repeats, and the hotkey still fires once.
    ASSERT_EQ(testsupport::runCommand(
                  {"xdotool", "keydown", "super+grave", "sleep", "1.5", "keyup", "grave", "keyup", "super"}),
              0);
    EXPECT_EQ(handlersCalled(300ms), (std::vector<std::string>{"first", "second", "bus"}));
    // Other modifiers are other combinations.
    ASSERT_EQ(testsupport::runCommand({"xdotool", "key", "grave", "key", "super+shift+grave", "key", "ctrl+grave"}), 0);
    // Bare grave, super+shift+grave and ctrl+grave each differ in modifiers from the registered
    // combination, so none of them is recorded.
    EXPECT_TRUE(handlersCalled(300ms).empty());

    hotkeys()->removeHandler(superGrave, &first);
    hotkeys()->removeHandler(superGrave, &second);
}

TEST_F(GlobalHotkeys, CombinationHeldByAnotherProgramIsRefused)
{
    // A second connection to the same X server grabs super+grave on the root window before the
    // engine does, as another program would.
    Display* other = XOpenDisplay(nullptr);
    XGrabKey(other, XKeysymToKeycode(other, XK_grave), Mod4Mask, DefaultRootWindow(other), True, GrabModeAsync,
             GrabModeAsync);
    XSync(other, False);
    // Registration fails while the other client holds the grab. Closing that display releases its
    // grabs, and the same call then succeeds.
    EXPECT_FALSE(hotkeys()->registerHotkey(primary(), superGrave));
    XCloseDisplay(other);
    EXPECT_TRUE(hotkeys()->registerHotkey(primary(), superGrave));
}

TEST_F(GlobalHotkeys, KeysWithoutAVirtualKeyAndRightHandModifiers)
{
    // Insert, Delete, Semicolon, Quote, None (0) and gamepad keys have no platform key: nothing
    // to grab (a zero key would take every key on X11).
    const std::vector<std::int32_t> codes{Key::Insert, Key::Delete, Key::Semicolon, Key::Quote, 0, Key::GamepadA, 1000};
    // Each code is tried with left meta and must be refused; streaming the code into the failure
    // message names the one that was accepted.
    for (std::int32_t code : codes)
        EXPECT_FALSE(hotkeys()->registerHotkey(primary(), Hotkey(Modifier::LeftMeta, code))) << code;
    // Only left-hand modifiers count: right-hand ones register the bare key.
    const Hotkey rightAltF7(Modifier::RightAlt, Key::F7);
    // Right alt is dropped, so this registers bare F7, which is why the plain F7 press below fires
    // the handler.
    ASSERT_TRUE(hotkeys()->registerHotkey(primary(), rightAltF7));
    EventHandlerBase handler = recorder("F7");
    hotkeys()->addHandler(rightAltF7, &handler);
    ASSERT_EQ(testsupport::runCommand({"xdotool", "key", "F7"}), 0);
    EXPECT_EQ(handlersCalled(300ms), (std::vector<std::string>{"F7", "bus"}));
    hotkeys()->removeHandler(rightAltF7, &handler);
    EXPECT_TRUE(hotkeys()->unregisterHotkey(primary(), rightAltF7));
}

TEST_F(GlobalHotkeys, UnregisteringNeedsTheWindowAndEndsThePresses)
{
    EventHandlerBase handler = recorder("handler");
    ASSERT_TRUE(hotkeys()->registerHotkey(primary(), superGrave));
    hotkeys()->addHandler(superGrave, &handler);
    // A null window makes unregistering return false and leaves the grab in place: the next press
    // still arrives.
    EXPECT_FALSE(hotkeys()->unregisterHotkey(nullptr, superGrave));
    ASSERT_EQ(testsupport::runCommand({"xdotool", "key", "super+grave"}), 0);
    EXPECT_EQ(handlersCalled(300ms), (std::vector<std::string>{"handler", "bus"}));
    EXPECT_TRUE(hotkeys()->unregisterHotkey(primary(), superGrave));
    // Unregistering the same combination a second time returns false.
    EXPECT_FALSE(hotkeys()->unregisterHotkey(primary(), superGrave));
    ASSERT_EQ(testsupport::runCommand({"xdotool", "key", "super+grave"}), 0);
    // The handler is still added, yet no press arrives, so handlers are reached only while the
    // grab is held.
    EXPECT_TRUE(handlersCalled(300ms).empty());
    hotkeys()->removeHandler(superGrave, &handler);
}

} // namespace
