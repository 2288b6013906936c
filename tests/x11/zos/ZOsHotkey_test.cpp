// zos.hotkey on the primary window as a user meets it: xdotool presses the combination, the
// frame's pump calls the script's function; registrations change while handlers run.
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "../platform/PlatformSession.h"
#include "ChildProcess.h"
#include "LuaSnippets.h"
#include "bindings/zos/ZOsBindModLua.h"

namespace {

using namespace std::chrono_literals;

class ZOsHotkeyTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(platformtest::startOsMgr("[app]\ninit_visible = false\n"));
        // Like the program's, the state lives as long as the process: handlers that a test leaves
        // registered must never outlive it.
        lua = new sol::state();
        lua->open_libraries();
        ZOsBindModLua::instance()->init_lua_module(lua);
    }

    template <typename T>
    static T run(const std::string& code)
    {
        return testsupport::runLua<T>(*lua, code);
    }

    // Presses the keys and pumps until the script's calls read expected.
    static ::testing::AssertionResult pressGives(const char* keys, const std::string& expected)
    {
        if (testsupport::runCommand({"xdotool", "key", keys}) != 0)
            return ::testing::AssertionFailure() << "xdotool failed";
        platformtest::pumpUntil([&] { return run<std::string>("return calls") == expected; }, 30s);
        // Later calls, had there been any, would have arrived by now.
        platformtest::pumpFor(200ms);
        const std::string calls = run<std::string>("return calls");
        run<std::string>("calls = '' return calls");
        if (calls == expected)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "calls: '" << calls << "', expected '" << expected << "'";
    }

    static inline sol::state* lua = nullptr;
};

TEST_F(ZOsHotkeyTest, AHandlerMayWithdrawItsHotkeyAndOtherHandlersWhileItRuns)
{
    EXPECT_EQ(run<std::string>(
                  "calls = ''\n"
                  "local input, hotkey = zos.input, zos.hotkey\n"
                  "key = hotkey.Hotkey.new(input.Modifier.LeftMeta, input.Key.Tilde)\n"
                  "panel = { name = 'panel' }\n"
                  "bus = zos.event.register_event(zos.event.EventType.Hotkey, panel, function(self, event)\n"
                  "  calls = calls .. 'bus ' end)\n"
                  "own = hotkey.register_hotkey(key, panel, function(self, event)\n"
                  "  calls = calls .. self.name .. ' ' .. tostring(event.id == key.id) .. ' '\n"
                  "  withdrawn = hotkey.unregister_hotkey(hotkey.Hotkey.new(64, 27), own)\n"
                  "  zos.event.unregister_event(zos.event.EventType.Hotkey, bus)\n"
                  "  collectgarbage()\n"
                  "end)\n"
                  "return own:sub(1, 8)"),
              "handler_");
    EXPECT_TRUE(pressGives("super+grave", "panel true "));
    EXPECT_TRUE(run<bool>("return withdrawn"));
    EXPECT_TRUE(pressGives("super+grave", ""));

    // The combination is free again.
    EXPECT_EQ(run<std::string>("again = zos.hotkey.register_hotkey(key, panel, function() calls = calls .. 'again ' end)\n"
                               "return again:sub(1, 8)"),
              "handler_");
    EXPECT_TRUE(pressGives("super+grave", "again "));
    EXPECT_TRUE(run<bool>("return zos.hotkey.unregister_hotkey(key, again)"));
}

TEST_F(ZOsHotkeyTest, ARefusedSecondRegistrationLeavesTheFirstWorking)
{
    // Ctrl+Alt+K: LeftCtrl | LeftAlt and KeyK.
    EXPECT_EQ(run<std::string>("calls = ''\n"
                               "first = zos.hotkey.register_hotkey(zos.hotkey.Hotkey.new(5, 70), {}, function()\n"
                               "  calls = calls .. 'first ' end)\n"
                               "second = zos.hotkey.register_hotkey(zos.hotkey.Hotkey.new(5, 70), {}, function()\n"
                               "  calls = calls .. 'second ' end)\n"
                               "return '[' .. second .. ']'"),
              "[]");
    EXPECT_TRUE(pressGives("ctrl+alt+k", "first "));
    // A hotkey made again from the same numbers names the same registration.
    EXPECT_EQ(run<std::string>("local again = zos.hotkey.Hotkey.new(5, 70)\n"
                               "return tostring(zos.hotkey.unregister_hotkey(again, first)) .. ' ' ..\n"
                               "  tostring(zos.hotkey.unregister_hotkey(again, first))"),
              "true false");
    EXPECT_TRUE(pressGives("ctrl+alt+k", ""));

    // An id that the script wrote names the registration and comes with each press.
    run<std::string>("renamed = zos.hotkey.Hotkey.new(5, 70) renamed.id = 7\n"
                     "third = zos.hotkey.register_hotkey(renamed, {}, function(_, event)\n"
                     "  calls = calls .. event.id .. ' ' end)\n"
                     "return third");
    EXPECT_TRUE(pressGives("ctrl+alt+k", "7 "));
    EXPECT_EQ(run<std::string>("return tostring(zos.hotkey.unregister_hotkey(zos.hotkey.Hotkey.new(5, 70), third)) ..\n"
                               "  ' ' .. tostring(zos.hotkey.unregister_hotkey(renamed, third))"),
              "false true");
}

TEST_F(ZOsHotkeyTest, WithdrawingWithAnUnknownIdKeepsTheHandlerAndAnotherHotkeysIdIsRefused)
{
    // Ctrl+Alt+J and Ctrl+Alt+L.
    run<std::string>("calls = ''\n"
                     "j = zos.hotkey.Hotkey.new(5, 69)\n"
                     "l = zos.hotkey.Hotkey.new(5, 71)\n"
                     "old = zos.hotkey.register_hotkey(j, {}, function() calls = calls .. 'old ' end)\n"
                     "other = zos.hotkey.register_hotkey(l, {}, function() calls = calls .. 'other ' end)\n"
                     "return ''");
    // The OS registration goes, the handler stays listed; a new registration joins it.
    EXPECT_FALSE(run<bool>("return zos.hotkey.unregister_hotkey(j, '')"));
    EXPECT_TRUE(pressGives("ctrl+alt+j", ""));
    run<std::string>("new = zos.hotkey.register_hotkey(j, {}, function() calls = calls .. 'new ' end) return new");
    EXPECT_TRUE(pressGives("ctrl+alt+j", "old new "));

    // The id of J's handler handed with L: L's OS registration goes, J's handlers stay intact.
    EXPECT_FALSE(run<bool>("return zos.hotkey.unregister_hotkey(l, old)"));
    EXPECT_TRUE(pressGives("ctrl+alt+l", ""));
    EXPECT_TRUE(pressGives("ctrl+alt+j", "old new "));
    EXPECT_TRUE(run<bool>("return zos.hotkey.unregister_hotkey(j, new)"));
}

} // namespace
