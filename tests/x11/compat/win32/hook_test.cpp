// The low-level keyboard hook against real typing: a program that has the focus meets the keys
// the hook lets through, in order and unchanged, and none of those it swallows.
#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include "ChildProcess.h"
#include "KeyRecorder.h"
#include "MessagePump.h"

namespace {

using namespace std::chrono_literals;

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

void pumpFor(std::chrono::milliseconds duration)
{
    MSG message{};
    const auto until = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < until)
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
}

std::vector<std::pair<DWORD, WPARAM>> seenKeys()
{
    std::vector<std::pair<DWORD, WPARAM>> seen;
    for (const HookedKey& key : g_seen)
        seen.emplace_back(key.vk, key.message);
    return seen;
}

// Each key the procedure saw went down once and then up once.
bool seenInPairs()
{
    std::vector<DWORD> down;
    for (const HookedKey& key : g_seen) {
        if (key.message == WM_KEYDOWN) {
            if (std::ranges::find(down, key.vk) != down.end())
                return false;
            down.push_back(key.vk);
        } else if (std::erase(down, key.vk) != 1) {
            return false;
        }
    }
    return down.empty();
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
    pumpFor(300ms);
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
    const std::vector<std::pair<DWORD, WPARAM>> seen = seenKeys();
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

// Keys typed by a program with no gap between them (XTest, auto-type, one report of a USB
// keyboard) may share one server time: each keeps the fate its press decided all the same. The
// last key reaches the focused program in every case: once it has, so has every key before it
// that went there. A round in which this thread answered too late (a loaded machine) lets the
// keys go on, as it must, and is typed again.
TEST(KeyboardHook, KeysWithTheSameServerTimeKeepTheirFate)
{
    struct Case {
        std::vector<std::string> typed;
        std::vector<std::string> received;
    };
    const std::vector<Case> cases{
        {{"Down", "h", "i"}, pressAndRelease({"h", "i"})},
        {{"Down", "Down", "Return", "x"}, pressAndRelease({"x"})},
    };
    constexpr int rounds = 25;
    static int stalls = 0;
    win32::setKeyboardHookStallHandler([](DWORD) { ++stalls; });
    testsupport::KeyRecorder recorder;
    HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, recordingHook, nullptr, 0);
    ASSERT_NE(hook, nullptr);
    for (const Case& c : cases) {
        int failed = 0, stalled = 0;
        for (int round = 0; round < rounds && stalled < rounds;) {
            recorder.clear();
            g_seen.clear();
            stalls = 0;
            std::vector<std::string> argv{"xdotool", "key", "--delay", "0"};
            argv.insert(argv.end(), c.typed.begin(), c.typed.end());
            testsupport::ChildProcess typing(argv);
            const std::string last = "release " + c.typed.back();
            const bool settled = pump::until([&] {
                return std::ranges::count(recorder.keys(), last) > 0 && seenInPairs() && !typing.running();
            }, 10s);
            if (stalls > 0) {
                ++stalled;
                continue;
            }
            ++round;
            if (!settled || recorder.keys() != c.received) {
                ++failed;
                ADD_FAILURE() << ::testing::PrintToString(c.typed) << ": " << ::testing::PrintToString(recorder.keys());
            }
        }
        EXPECT_EQ(failed, 0) << ::testing::PrintToString(c.typed) << " failed " << failed << " of " << rounds;
        EXPECT_LT(stalled, rounds) << "the hook stalled in every round";
    }
    EXPECT_TRUE(UnhookWindowsHookEx(hook));
    win32::setKeyboardHookStallHandler(nullptr);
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
// did, its release is swallowed with it, although no hook is left.
TEST(KeyboardHook, HookRemovedByItsOwnProcedureLeavesTheKeyboardWorking)
{
    struct Case {
        LRESULT result;
        std::vector<std::string> received;
    };
    const std::vector<Case> cases{
        {1, pressAndRelease({"a", "b"})},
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

// A swallowed key still held when the hook goes: the keyboard must not stay frozen for it, and
// its release is swallowed too unless another key comes first (that key then ends the grab and
// reaches the program, and so does the release).
TEST(KeyboardHook, HookRemovedWhileASwallowedKeyIsHeldLeavesTheKeyboardWorking)
{
    struct Case {
        const char* name;
        std::vector<std::string> xdotool;
        std::vector<std::string> received;
    };
    const std::vector<Case> cases{
        {"released first", {"keyup", "Down", "key", "a"}, pressAndRelease({"a"})},
        {"another key first", {"key", "a", "keyup", "Down"}, {"press a", "release a", "release Down"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::KeyRecorder recorder;
        g_seen.clear();
        HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, recordingHook, nullptr, 0);
        ASSERT_NE(hook, nullptr);
        runWhilePumping({"keydown", "Down"});
        ASSERT_TRUE(pump::until([] { return !g_seen.empty(); }, 20s));
        ASSERT_TRUE(UnhookWindowsHookEx(hook));
        runWhilePumping(c.xdotool);
        ASSERT_TRUE(recorder.waitForKeys(c.received.size()));
        Sleep(200);
        EXPECT_EQ(recorder.keys(), c.received);
    }
}

// While the installing thread does not pump (a long frame), keys cannot wait for it: each goes
// on to the focused program, press and release, swallowable or not, and none comes back later
// held down or repeating. Whether the thread does nothing or is stuck in the procedure, the
// procedure hears of a key's release exactly when it saw its press, and of no key it was too
// late for.
const std::vector<std::string> kTypedWhileBusy{"Escape", "a", "Up", "b", "Return", "c"};
bool g_blockInProcedure = false;
testsupport::KeyRecorder* g_busyRecorder = nullptr;
int g_stalls = 0;

LRESULT blockingHook(int code, WPARAM wParam, LPARAM lParam)
{
    const LRESULT result = recordingHook(code, wParam, lParam);
    const auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
    // Stuck until every key has gone on without us; the answer then comes too late.
    if (g_blockInProcedure && event->vkCode == VK_ESCAPE && wParam == WM_KEYDOWN)
        g_busyRecorder->waitForKeys(2 * kTypedWhileBusy.size(), 30s);
    return result;
}

TEST(KeyboardHook, KeysGoOnToTheFocusedProgramWhileTheInstallingThreadIsBusy)
{
    win32::setKeyboardHookStallHandler([](DWORD) { ++g_stalls; });
    for (const bool blockInProcedure : {false, true}) {
        SCOPED_TRACE(blockInProcedure ? "thread stuck in the procedure" : "thread busy elsewhere");
        testsupport::KeyRecorder recorder;
        g_seen.clear();
        g_stalls = 0;
        g_blockInProcedure = blockInProcedure;
        g_busyRecorder = &recorder;
        HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, blockingHook, nullptr, 0);
        ASSERT_NE(hook, nullptr);
        std::vector<std::string> argv{"xdotool", "key", "--delay", "30"};
        argv.insert(argv.end(), kTypedWhileBusy.begin(), kTypedWhileBusy.end());
        testsupport::ChildProcess typing(argv);
        const std::size_t lines = 2 * kTypedWhileBusy.size();
        if (blockInProcedure) {
            ASSERT_TRUE(pump::until([&] { return recorder.keys().size() >= lines; }, 30s));
        } else {
            ASSERT_TRUE(recorder.waitForKeys(lines, 30s)) << ::testing::PrintToString(recorder.keys());
        }
        ASSERT_TRUE(typing.wait(30s));
        // Long enough for a key left held down to start repeating.
        Sleep(1000);
        EXPECT_EQ(recorder.keys(), pressAndRelease(kTypedWhileBusy));

        pumpFor(500ms);
        if (blockInProcedure) {
            EXPECT_TRUE(seenInPairs()) << g_seen.size();
        } else {
            EXPECT_EQ(seenKeys(), (std::vector<std::pair<DWORD, WPARAM>>{}));
        }
        EXPECT_EQ(g_stalls, 1);
        EXPECT_TRUE(UnhookWindowsHookEx(hook));
    }
    win32::setKeyboardHookStallHandler(nullptr);
}

std::size_t pressesOf(const std::vector<std::string>& lines, const std::string& keysym)
{
    return static_cast<std::size_t>(std::ranges::count(lines, "press " + keysym));
}

bool procedureSawDown()
{
    return std::ranges::any_of(g_seen, [](const HookedKey& key) { return key.vk == VK_DOWN; });
}

// A held key's first press decides where its auto-repeats and its release go. Down is one the
// procedure swallows; when its press went on to the focused program (the answer came too late,
// or the key was down before the hook came), every repeat and the release follow it there
// without the procedure being asked, so the program never sees the key held for ever.
TEST(KeyboardHook, AKeyThatWentOnGoesOnUntilItsRelease)
{
    for (const bool downBeforeHook : {false, true}) {
        SCOPED_TRACE(downBeforeHook ? "down before the hook" : "pressed while the thread is busy");
        testsupport::KeyRecorder recorder;
        g_seen.clear();
        HHOOK hook = nullptr;
        if (downBeforeHook) {
            ASSERT_EQ(testsupport::runCommand({"xdotool", "keydown", "Down"}), 0);
            ASSERT_TRUE(recorder.waitForKeys(1));
            hook = SetWindowsHookExW(WH_KEYBOARD_LL, recordingHook, nullptr, 0);
        } else {
            hook = SetWindowsHookExW(WH_KEYBOARD_LL, recordingHook, nullptr, 0);
            ASSERT_EQ(testsupport::runCommand({"xdotool", "keydown", "Down"}), 0);
            // Busy: this thread does not pump until the press has gone on without it.
            ASSERT_TRUE(recorder.waitForKeys(1));
        }
        ASSERT_NE(hook, nullptr);
        // The key repeats while the thread pumps.
        EXPECT_TRUE(pump::until([&] { return pressesOf(recorder.keys(), "Down") >= 4; }, 20s))
            << ::testing::PrintToString(recorder.keys());
        runWhilePumping({"keyup", "Down"});
        EXPECT_TRUE(pump::until([&] { return !recorder.keys().empty() && recorder.keys().back() == "release Down"; }, 20s))
            << ::testing::PrintToString(recorder.keys());
        EXPECT_FALSE(procedureSawDown());
        EXPECT_TRUE(UnhookWindowsHookEx(hook));
    }
}

// A swallowed key stays swallowed until its release: its repeats reach the procedure, and none
// of them nor the release reaches the focused program, even when the thread is busy while the
// key is held and repeats wait for it in vain.
TEST(KeyboardHook, ASwallowedKeyStaysSwallowedUntilItsRelease)
{
    for (const bool busyWhileHeld : {false, true}) {
        SCOPED_TRACE(busyWhileHeld ? "thread busy while the key is held" : "thread pumping");
        testsupport::KeyRecorder recorder;
        g_seen.clear();
        HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, recordingHook, nullptr, 0);
        ASSERT_NE(hook, nullptr);
        ASSERT_EQ(testsupport::runCommand({"xdotool", "keydown", "Down"}), 0);
        const auto downsSeen = [] {
            return std::ranges::count_if(g_seen, [](const HookedKey& key) {
                return key.vk == VK_DOWN && key.message == WM_KEYDOWN;
            });
        };
        ASSERT_TRUE(pump::until([&] { return downsSeen() >= 1; }, 20s));
        // A long frame while the key repeats: the repeats' answers come too late.
        if (busyWhileHeld)
            Sleep(1500);
        EXPECT_TRUE(pump::until([&] { return downsSeen() >= 3; }, 20s)) << "the procedure sees the repeats";
        runWhilePumping({"keyup", "Down", "key", "a"});
        ASSERT_TRUE(recorder.waitForKeys(2));
        EXPECT_EQ(recorder.keys(), pressAndRelease({"a"}));
        EXPECT_TRUE(UnhookWindowsHookEx(hook));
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

    // Generous bounds and a pause between looks: a loaded machine may run xdotool slowly.
    auto hotkeysAfterTyping = [&] {
        int hotkeys = 0;
        const auto take = [&] {
            MSG message{};
            while (PeekMessageW(&message, window, 0, 0, PM_REMOVE))
                hotkeys += message.message == WM_HOTKEY && message.wParam == 7;
            PeekMessageW(&message, nullptr, 0, 0, 0);
        };
        testsupport::ChildProcess typing({"xdotool", "key", "--delay", "30", "super+grave", "x"});
        EXPECT_TRUE(pump::until([&] {
            take();
            return !typing.running() && hotkeys > 0;
        }, 30s));
        // Any further message would show now.
        const auto settled = std::chrono::steady_clock::now() + 300ms;
        while (std::chrono::steady_clock::now() < settled) {
            take();
            Sleep(5);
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

struct HookedMessage {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    // What the window procedure had received when the hook saw the message.
    std::size_t deliveredBefore;
};

std::vector<HookedMessage> g_hookedMessages;
const pump::MessageWindow* g_hookedWindow = nullptr;

LRESULT wndProcRecorder(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION)
        g_hookedMessages.push_back({message->hwnd, message->message, message->wParam, message->lParam,
                                    g_hookedWindow->received().size()});
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

void dispatchAll()
{
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&message);
}

TEST(WndProcHook, SeesItsThreadsMessagesBeforeTheWindowProcedure)
{
    pump::MessageWindow window;
    g_hookedWindow = &window;
    g_hookedMessages.clear();
    HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, wndProcRecorder, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    EXPECT_EQ(SetWindowsHookExW(WH_CALLWNDPROC, wndProcRecorder, nullptr, GetCurrentThreadId()), nullptr);

    ASSERT_TRUE(PostMessageW(window.hwnd(), WM_USER + 1, 2, 3));
    dispatchAll();
    ASSERT_EQ(g_hookedMessages.size(), 1u);
    EXPECT_EQ(g_hookedMessages[0].hwnd, window.hwnd());
    EXPECT_EQ(g_hookedMessages[0].message, WM_USER + 1u);
    EXPECT_EQ(g_hookedMessages[0].wParam, 2u);
    EXPECT_EQ(g_hookedMessages[0].lParam, 3);
    EXPECT_EQ(g_hookedMessages[0].deliveredBefore, 0u);
    EXPECT_EQ(window.received().size(), 1u);

    // Another thread dispatching to its own window is not this hook's business.
    std::thread other([] {
        pump::MessageWindow theirs;
        PostMessageW(theirs.hwnd(), WM_USER + 2, 0, 0);
        dispatchAll();
    });
    other.join();
    EXPECT_EQ(g_hookedMessages.size(), 1u);

    EXPECT_TRUE(UnhookWindowsHookEx(hook));
    EXPECT_FALSE(UnhookWindowsHookEx(hook));
    ASSERT_TRUE(PostMessageW(window.hwnd(), WM_USER + 3, 0, 0));
    dispatchAll();
    EXPECT_EQ(g_hookedMessages.size(), 1u);
    EXPECT_EQ(window.received().size(), 2u);
}

// There is no process-wide form without a module, and no hook for a thread that does not exist.
TEST(WndProcHook, NeedsAThreadOfThisProcess)
{
    for (const DWORD thread : {DWORD{0}, DWORD{0x7fffffff}}) {
        SCOPED_TRACE(thread);
        EXPECT_EQ(SetWindowsHookExW(WH_CALLWNDPROC, wndProcRecorder, nullptr, thread), nullptr);
    }
}

} // namespace
