// The keyboard hook and raw mouse input of the primary window, as a user meets them: keys typed
// into another program while the window is shown, clicks inside and outside the window.
#include <chrono>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include "../../unit/scripting/ScriptHostFixture.h"
#include "ChildProcess.h"
#include "KeyRecorder.h"
#include "platform/OsMgr.h"
#include "platform/OsPlatform_win32.h"
#include "platform/OsWindow.h"

namespace {

class InputHooks : public scripttest::ScriptHostFixture {
protected:
    static void SetUpTestSuite()
    {
        ScriptHostFixture::SetUpTestSuite();
        ASSERT_TRUE(OsMgr::instance()->before_init());
        ASSERT_TRUE(OsMgr::instance()->init());
    }

    void SetUp() override
    {
        window = OsMgr::instance()->getPrimaryWindow();
        ASSERT_NE(window, nullptr);
        window->setPosition({100, 100});
        window->setVisible(true);
        window->setCanHide(true);
        // Set by the tests that click: the test's own typing target takes the focus first.
        window->setHideWhenNoFocus(false);
        // Escape, Enter, Down and Up in GLFW's codes, as the application's list swallows them.
        script("hook_body = function(key, action) return key == 256 or key == 257 or key == 264 or key == 265 end");
        pumpFor(std::chrono::milliseconds(300));
    }

    void TearDown() override
    {
        OsPlatform_win32::instance()->disableHooks();
        OsPlatform_win32::instance()->unregisterRawInput();
    }

    // The frame loop's event step, in real time, while xdotool acts as the user.
    void runWhilePumping(const std::vector<std::string>& arguments)
    {
        std::vector<std::string> argv{"xdotool"};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        testsupport::ChildProcess user(argv);
        while (user.running())
            OsMgr::instance()->processEvents(true);
        pumpFor(std::chrono::milliseconds(300));
    }

    static void pumpFor(std::chrono::milliseconds duration)
    {
        const auto until = std::chrono::steady_clock::now() + duration;
        while (std::chrono::steady_clock::now() < until)
            OsMgr::instance()->processEvents(true);
    }

    OsWindow* window = nullptr;
};

TEST_F(InputHooks, SwallowedKeysNeverReachTheFocusedProgram)
{
    testsupport::KeyRecorder recorder({.x = 800, .y = 400});
    pumpFor(std::chrono::milliseconds(300));
    ASSERT_TRUE(window->isVisible());
    OsPlatform_win32::instance()->enableHooks();
    runWhilePumping({"key", "--delay", "30", "a", "Escape", "Return", "b", "Up", "Down", "c"});
    ASSERT_TRUE(recorder.waitForKeys(6));
    EXPECT_THAT(recorder.keys(), ::testing::ElementsAre("press a", "release a", "press b", "release b", "press c",
                                                        "release c"));

    OsPlatform_win32::instance()->disableHooks();
    recorder.clear();
    runWhilePumping({"key", "--delay", "30", "Escape", "Return", "Up"});
    ASSERT_TRUE(recorder.waitForKeys(6));
    EXPECT_THAT(recorder.keys(), ::testing::ElementsAre("press Escape", "release Escape", "press Return",
                                                        "release Return", "press Up", "release Up"));
}

// A frame that runs long while the list is shown: the keys typed meanwhile cannot wait for it.
// Each goes on to the focused program, the ones the script would swallow too, each with its
// release; the script never hears of them late, and the stall is logged once.
TEST_F(InputHooks, KeysTypedDuringALongFrameGoOnAndTheStallIsLoggedOnce)
{
    testsupport::KeyRecorder recorder({.x = 800, .y = 400});
    pumpFor(std::chrono::milliseconds(300));
    script("hook_calls = 0\n"
           "hook_body = function(key, action) hook_calls = hook_calls + 1 return key == 256 or key == 264 end");
    OsPlatform_win32::instance()->enableHooks();
    testsupport::ChildProcess user({"xdotool", "key", "--delay", "30", "Escape", "a", "Down"});
    ASSERT_TRUE(recorder.waitForKeys(6, std::chrono::seconds(30)));
    ASSERT_TRUE(user.wait(std::chrono::seconds(30)));
    EXPECT_THAT(recorder.keys(), ::testing::ElementsAre("press Escape", "release Escape", "press a", "release a",
                                                        "press Down", "release Down"));

    const std::string log = logOf([] { pumpFor(std::chrono::milliseconds(500)); });
    const std::string stall = "[OsMgr] keyboard hook stalled for ";
    const auto first = log.find(stall);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(stall, first + 1), std::string::npos) << log;
    EXPECT_EQ(value<int>("hook_calls"), 0);
}

// The call-window-procedure hook of the main thread is there when asked for, and goes again.
TEST_F(InputHooks, WndProcHookInstallsAndRemoves)
{
    const std::string installed = logOf([] { OsPlatform_win32::instance()->installWndProcHook(); });
    EXPECT_THAT(installed, ::testing::HasSubstr("[OsMgr] successfully enabled wndproc hook!"));
    EXPECT_THAT(installed, ::testing::Not(::testing::HasSubstr("[OsMgr] Failed to enabled wndproc hook!")));
    pumpFor(std::chrono::milliseconds(100));
    const std::string removed = logOf([] { OsPlatform_win32::instance()->removeWndProcHook(); });
    EXPECT_THAT(removed, ::testing::HasSubstr("[OsMgr] successfully removed wndproc hook!"));
}

TEST_F(InputHooks, ClicksInsideTheWindowOrWheelTurnsOutsideChangeNothing)
{
    window->setHideWhenNoFocus(true);
    RECT rect{};
    ASSERT_TRUE(GetWindowRect(window->getHwnd(), &rect));
    OsPlatform_win32::instance()->enableHooks();
    OsPlatform_win32::instance()->registerRawInput();
    const std::vector<std::vector<std::string>> actions{
        {"mousemove", std::to_string(rect.left), std::to_string(rect.top), "click", "1"},
        {"mousemove", std::to_string(rect.right), std::to_string(rect.bottom), "click", "1"},
        {"mousemove", std::to_string((rect.left + rect.right) / 2), std::to_string((rect.top + rect.bottom) / 2),
         "click", "1"},
        {"mousemove", "1700", "900", "click", "4", "click", "5"},
    };
    for (const auto& action : actions) {
        runWhilePumping(action);
        EXPECT_TRUE(window->isVisible()) << action[1] << "," << action[2];
    }
    const std::string log = logOf([&] { OsPlatform_win32::instance()->disableHooks(); });
    EXPECT_THAT(log, ::testing::HasSubstr("successfully removed keyboard hook")) << "the hook was still on";
}

TEST_F(InputHooks, LeftClickOutsideHidesTheWindowAndSwitchesInputOff)
{
    testsupport::KeyRecorder recorder({.x = 800, .y = 400});
    pumpFor(std::chrono::milliseconds(300));
    ASSERT_TRUE(window->isVisible());
    window->setHideWhenNoFocus(true);
    OsPlatform_win32::instance()->enableHooks();
    OsPlatform_win32::instance()->registerRawInput();
    // A click into the other program, as a user leaving the list does.
    std::string log = logOf([&] { runWhilePumping({"mousemove", "1000", "550", "click", "1"}); });
    EXPECT_FALSE(window->isVisible());
    const auto unregistered = log.find("unregisterRawInput");
    const auto disabled = log.find("disableHooks");
    ASSERT_NE(unregistered, std::string::npos) << log;
    ASSERT_NE(disabled, std::string::npos) << log;
    EXPECT_LT(unregistered, disabled);

    // The hook is off: the program under the pointer gets Escape again.
    recorder.clear();
    runWhilePumping({"key", "Escape"});
    ASSERT_TRUE(recorder.waitForKeys(2));
    EXPECT_THAT(recorder.keys(), ::testing::ElementsAre("press Escape", "release Escape"));
}

} // namespace
