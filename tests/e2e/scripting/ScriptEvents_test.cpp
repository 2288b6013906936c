// Events reach the script's functions in the running program as a user makes them: text copied
// in another program, the global hotkey pressed anywhere, keys typed into the program's window.
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "TempDir.h"
#include "Xclip.h"

namespace {

using namespace std::chrono_literals;

testsupport::ChildOptions programOptions(const testsupport::TempDir& dir)
{
    testsupport::ChildOptions options;
    options.captureOutput = true;
    options.workingDir = dir.path().string();
    options.env = {{"LANG", "C.UTF-8"}};
    return options;
}

TEST(ScriptEvents, ClipboardChangesAndTheHotkeyReachTheScript)
{
    testsupport::TempDir dir;
    dir.write("config/config.toml", "[script]\nentry = \"script/entries/events.lua\"\n");
    testsupport::ChildProcess program({SCRIPT_HOST_PROGRAM}, programOptions(dir));
    ASSERT_TRUE(program.waitForOutput("registered handler_0 and handler_1 for hotkey 2364697736", 30s))
        << program.output();

    // fn(self, event): the listener the script registered, then its own copy of the event.
    ASSERT_TRUE(testsupport::copyWithXclip("copied elsewhere"));
    EXPECT_TRUE(program.waitForOutput("clipboard event type 12, self panel, id nil", 10s)) << program.output();

    EXPECT_EQ(testsupport::runCommand({"xdotool", "key", "super+grave"}), 0);
    EXPECT_TRUE(program.waitForOutput("hotkey event type 11, id 2364697736, self panel", 10s)) << program.output();

    program.stop();
    EXPECT_NE(program.output().find("[App] [main] Quit with code: 0"), std::string::npos) << program.output();
}

TEST(ScriptEvents, KeysTypedIntoTheWindowReachTheScript)
{
    testsupport::TempDir dir;
    dir.write("config/config.toml", "[script]\nentry = \"script/entries/window_events.lua\"\n"
                                    "[app]\ninit_visible = true\ntitle = \"ScriptEventsWindow\"\n");
    testsupport::ChildProcess program({SCRIPT_HOST_PROGRAM}, programOptions(dir));
    ASSERT_TRUE(program.waitForOutput("window events ready", 30s)) << program.output();

    std::string window;
    ASSERT_EQ(testsupport::runCommand({"xdotool", "search", "--sync", "--name", "ScriptEventsWindow"}, &window), 0);
    window = window.substr(0, window.find('\n'));
    EXPECT_EQ(testsupport::runCommand({"xdotool", "windowfocus", "--sync", window, "key", "a"}), 0);
    // GLFW's key code of A, then its character, then the release; the window is not passed.
    EXPECT_TRUE(program.waitForOutput("key event 65 action 0 arguments 4", 10s)) << program.output();
    const std::string output = program.output();
    const std::size_t press = output.find("key event 65 action 1 arguments 4");
    const std::size_t character = output.find("char event 97 arguments 1");
    EXPECT_NE(press, std::string::npos) << output;
    EXPECT_NE(character, std::string::npos) << output;
    EXPECT_LT(press, character) << output;
    EXPECT_NE(output.find("focus event true window ScriptEventsWindow primary true"), std::string::npos) << output;
    program.stop();
}

} // namespace
