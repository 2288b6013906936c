// The hotkey manager's handler lists and the registrations that need no window.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/GlobalHotkeyMgr_Win32.h"
#include "platform/Key.h"
#include "platform/Modifier.h"

namespace {

// Handlers added under the same hotkey run in the order they were added, and dispatch picks them
// by the event's id alone, so adding first under another hotkey gives no extra call for this
// press.
TEST(GlobalHotkeyMgr, PressReachesTheHandlersOfItsIdInOrder)
{
    GlobalHotkeyMgr_Win32 hotkeys;
    std::vector<std::string> calls;
    EventHandlerBase first([&](EventBase*) { calls.push_back("first"); });
    EventHandlerBase second([&](EventBase*) { calls.push_back("second"); });
    const Hotkey superGrave(Modifier::LeftMeta, Key::Tilde);
    const Hotkey other(Modifier::LeftAlt, Key::KeyA);
    hotkeys.addHandler(superGrave, &first);
    hotkeys.addHandler(superGrave, &second);
    hotkeys.addHandler(other, &first);

    GlobalHotkeyEvent press(0, superGrave.id);
    hotkeys.dispatch(&press);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));

    calls.clear();
    // An id with no handlers must dispatch without calling anything, which is why calls is still
    // empty when the press below runs.
    GlobalHotkeyEvent unknown(0, 12345);
    hotkeys.dispatch(&unknown);
    hotkeys.removeHandler(superGrave, &first);
    // Hotkey(0, 0) has an id other than superGrave's, so removing second under it changes nothing
    // and the next press still reaches second.
    hotkeys.removeHandler(Hotkey(0, 0), &second);
    hotkeys.dispatch(&press);
    EXPECT_EQ(calls, (std::vector<std::string>{"second"}));
}

// With a null window, both the Win32 manager and the base class refuse to register or unregister
// and return false.
TEST(GlobalHotkeyMgr, NoWindowNoRegistration)
{
    GlobalHotkeyMgr_Win32 hotkeys;
    const Hotkey superGrave(Modifier::LeftMeta, Key::Tilde);
    EXPECT_FALSE(hotkeys.registerHotkey(nullptr, superGrave));
    EXPECT_FALSE(hotkeys.unregisterHotkey(nullptr, superGrave));
    GlobalHotkeyMgr_Base base;
    EXPECT_FALSE(base.registerHotkey(nullptr, superGrave));
    EXPECT_FALSE(base.unregisterHotkey(nullptr, superGrave));
}

} // namespace
