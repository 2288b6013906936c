// The low-level keyboard hook against real typing: a program that has the focus meets the keys
// the hook lets through, in order and unchanged, and none of those it swallows.
#include <chrono>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include "ChildProcess.h"
#include "KeyRecorder.h"

namespace {

struct HookedKey {
    DWORD vk;
    WPARAM message;
};

std::vector<HookedKey> g_seen;

bool swallowed(DWORD vk)
{
    return vk == VK_ESCAPE || vk == VK_RETURN || vk == VK_UP || vk == VK_DOWN;
}

LRESULT recordingHook(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    g_seen.push_back({event->vkCode, wParam});
    if (code == HC_ACTION && swallowed(event->vkCode))
        return 1;
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Runs xdotool with the arguments while this thread pumps, as the program's frame loop would.
void runWhilePumping(const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv{"xdotool"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    testsupport::ChildProcess typing(argv);
    MSG message{};
    while (typing.running()) {
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        Sleep(2);
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    while (std::chrono::steady_clock::now() < until)
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
}

void typeWhilePumping(const std::vector<std::string>& keys)
{
    std::vector<std::string> arguments{"key", "--delay", "30"};
    arguments.insert(arguments.end(), keys.begin(), keys.end());
    runWhilePumping(arguments);
}

std::vector<std::string> pressAndRelease(const std::vector<std::string>& keysyms)
{
    std::vector<std::string> lines;
    for (const auto& keysym : keysyms) {
        lines.push_back("press " + keysym);
        lines.push_back("release " + keysym);
    }
    return lines;
}

const std::vector<std::string> kTyped{"a", "Escape", "b", "Return", "Up", "space", "Down", "Left", "KP_Enter", "z"};

TEST(KeyboardHook, SwallowedKeysNeverReachTheFocusedProgram)
{
    testsupport::KeyRecorder recorder;
    g_seen.clear();
    HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, recordingHook, nullptr, 0);
    ASSERT_NE(hook, nullptr);

    typeWhilePumping(kTyped);
    // The keypad's Enter is VK_RETURN too.
    ASSERT_TRUE(recorder.waitForKeys(10));
    EXPECT_THAT(recorder.keys(), ::testing::ElementsAreArray(pressAndRelease({"a", "b", "space", "Left", "z"})));

    // The hook saw every key go down and up, the swallowed ones included.
    std::vector<std::pair<DWORD, WPARAM>> seen;
    for (const HookedKey& key : g_seen)
        seen.emplace_back(key.vk, key.message);
    const std::vector<std::pair<DWORD, WPARAM>> expected{
        {'A', WM_KEYDOWN},       {'A', WM_KEYUP},     {VK_ESCAPE, WM_KEYDOWN}, {VK_ESCAPE, WM_KEYUP},
        {'B', WM_KEYDOWN},       {'B', WM_KEYUP},     {VK_RETURN, WM_KEYDOWN}, {VK_RETURN, WM_KEYUP},
        {VK_UP, WM_KEYDOWN},     {VK_UP, WM_KEYUP},   {VK_SPACE, WM_KEYDOWN},  {VK_SPACE, WM_KEYUP},
        {VK_DOWN, WM_KEYDOWN},   {VK_DOWN, WM_KEYUP}, {VK_LEFT, WM_KEYDOWN},   {VK_LEFT, WM_KEYUP}};
    ASSERT_GE(seen.size(), expected.size());
    EXPECT_EQ(std::vector(seen.begin(), seen.begin() + static_cast<long>(expected.size())), expected);

    EXPECT_TRUE(UnhookWindowsHookEx(hook));
    EXPECT_FALSE(UnhookWindowsHookEx(hook));
    recorder.clear();
    g_seen.clear();
    typeWhilePumping(kTyped);
    ASSERT_TRUE(recorder.waitForKeys(20));
    EXPECT_THAT(recorder.keys(), ::testing::ElementsAreArray(pressAndRelease(kTyped)));
    EXPECT_TRUE(g_seen.empty());
}

// With modifiers held, swallowed presses still reach nobody, and the modifiers themselves always
// do, press and release, whatever the window manager binds. A modifier let go before the
// swallowed key (xdotool's order) ends the grab: that key's release then reaches the program.
TEST(KeyboardHook, ModifiersPassAndSwallowedPressesDoNot)
{
    struct Case {
        const char* name;
        std::vector<std::string> xdotool;
        std::vector<std::string> received;
    };
    const std::vector<Case> cases{
        {"typed by hand",
         {"keydown", "ctrl", "keydown", "Escape", "keyup", "Escape", "keyup", "ctrl", "keydown", "shift", "key", "a",
          "keyup", "shift"},
         {"press Control_L", "release Control_L", "press Shift_L", "press a", "release a", "release Shift_L"}},
        {"modifier let go first",
         {"key", "ctrl+Escape", "shift+Up"},
         {"press Control_L", "release Control_L", "release Escape", "press Shift_L", "release Shift_L", "release Up"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::KeyRecorder recorder;
        HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, recordingHook, nullptr, 0);
        ASSERT_NE(hook, nullptr);
        runWhilePumping(c.xdotool);
        UnhookWindowsHookEx(hook);
        ASSERT_TRUE(recorder.waitForKeys(c.received.size()));
        Sleep(200);
        EXPECT_EQ(recorder.keys(), c.received);
    }
}

HHOOK g_selfRemovingHook = nullptr;
LRESULT g_selfRemovingResult = 0;

// Escape ends the hook from inside its own procedure, as a list that hides on Escape does.
LRESULT selfRemovingHook(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    if (code == HC_ACTION && event->vkCode == VK_ESCAPE && wParam == WM_KEYDOWN) {
        UnhookWindowsHookEx(g_selfRemovingHook);
        return g_selfRemovingResult;
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The keyboard must not stay frozen after a hook removed itself: later keys reach the program.
// The key that removed it reaches the program when the procedure did not swallow it; when it
// did, only its release does (no hook is left to take it).
TEST(KeyboardHook, HookRemovedByItsOwnProcedureLeavesTheKeyboardWorking)
{
    struct Case {
        LRESULT result;
        std::vector<std::string> received;
    };
    const std::vector<Case> cases{
        {1, {"press a", "release a", "release Escape", "press b", "release b"}},
        {0, pressAndRelease({"a", "Escape", "b"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        testsupport::KeyRecorder recorder;
        g_selfRemovingResult = c.result;
        g_selfRemovingHook = SetWindowsHookExW(WH_KEYBOARD_LL, selfRemovingHook, nullptr, 0);
        ASSERT_NE(g_selfRemovingHook, nullptr);
        typeWhilePumping({"a", "Escape", "b"});
        ASSERT_TRUE(recorder.waitForKeys(c.received.size()));
        Sleep(200);
        EXPECT_EQ(recorder.keys(), c.received);
    }
}

// The hook takes over every key for a while; the program's own hotkeys must outlive it, whether
// they were registered before the hook or while it was on.
TEST(KeyboardHook, HotkeysStillFireWhileHookedAndAfterwards)
{
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = DefWindowProcW;
    windowClass.lpszClassName = "HookTestHotkeys";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowExA(0, "HookTestHotkeys", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    testsupport::KeyRecorder recorder;

    auto hotkeysAfterTyping = [&] {
        int hotkeys = 0;
        std::vector<std::string> argv{"xdotool", "key", "--delay", "30", "super+grave", "x"};
        testsupport::ChildProcess typing(argv);
        MSG message{};
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < until && (typing.running() || hotkeys == 0)) {
            while (PeekMessageW(&message, window, 0, 0, PM_REMOVE))
                hotkeys += message.message == WM_HOTKEY && message.wParam == 7;
            PeekMessageW(&message, nullptr, 0, 0, 0);
        }
        return hotkeys;
    };
    for (const bool hotkeyFirst : {true, false}) {
        SCOPED_TRACE(hotkeyFirst ? "hotkey registered before the hook" : "hotkey registered while hooked");
        if (hotkeyFirst) {
            ASSERT_TRUE(RegisterHotKey(window, 7, MOD_WIN, VK_OEM_3));
        }
        HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, recordingHook, nullptr, 0);
        ASSERT_NE(hook, nullptr);
        if (!hotkeyFirst) {
            ASSERT_TRUE(RegisterHotKey(window, 7, MOD_WIN, VK_OEM_3));
        }
        EXPECT_EQ(hotkeysAfterTyping(), 1);
        UnhookWindowsHookEx(hook);
        EXPECT_EQ(hotkeysAfterTyping(), 1);
        UnregisterHotKey(window, 7);
    }
    DestroyWindow(window);
}

} // namespace
