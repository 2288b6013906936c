// The keyboard as the program holds it: a held key never left down in the program the user
// types in, and a program stopped from its terminal that leaves the desktop's typing alone.
#include <algorithm>
#include <csignal>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "AppTest.h"

namespace e2e {
namespace {

using namespace std::chrono_literals;

// Enough records that showing the list keeps the program busy for a while.
void writeHistory(const testsupport::TempDir& dir, int records)
{
    nlohmann::json history = nlohmann::json::object();
    for (int key = 1; key <= records; ++key)
        history[std::to_string(key)] = {{"text", "record " + std::to_string(key)}, {"ts", 1000.0 + key}};
    dir.write("data/history.mdb", nlohmann::json{{"history", history}}.dump());
}

// Down held from right after the hotkey, while the program may still be busy with the list:
// wherever its press went, its repeats and release went too, so the program the user types in
// does not see it held down for ever.
TEST_F(AppTest, AKeyHeldRightAfterTheHotkeyIsNotLeftDown)
{
    writeHistory(dir, 10'000);
    start();
    ASSERT_TRUE(typeIntoShownList({"Escape"}, {}));
    recorder->clear();
    testsupport::ChildProcess typing({"xdotool", "key", "super+grave", "keydown", "Down", "sleep", "1.5", "keyup", "Down"});
    ASSERT_TRUE(typing.wait(60s));
    // Typed last: once it has arrived, so has everything before it.
    typeKeys({"a"});
    ASSERT_TRUE(eventually([&] { return !recorder->keys().empty() && recorder->keys().back() == "release a"; }, 30s))
        << ::testing::PrintToString(recorder->keys());
    const std::vector<std::string> keys = recorder->keys();
    const auto lastDown = std::find_if(keys.rbegin(), keys.rend(), [](const std::string& key) {
        return key.ends_with(" Down");
    });
    EXPECT_TRUE(lastDown == keys.rend() || *lastDown == "release Down") << ::testing::PrintToString(keys);
    stopCleanly();
}

// Ctrl+Z in the terminal that started the program, then fg. The program lets go of the keyboard
// before it stops, with its list shown (it holds every key) as with it hidden (it holds the
// hotkey), so that the user can go on typing elsewhere, and takes it back when it goes on.
TEST_F(AppTest, AStoppedProgramLeavesTheKeyboardAlone)
{
    start({.shellJob = true});
    const auto stopTypeAndContinue = [&] {
        recorder->clear();
        app->signal(SIGTSTP);
        EXPECT_TRUE(eventually([&] { return app->state() == 'T'; })) << "stopped";
        typeKeys({"Down", "super+grave"});
        EXPECT_TRUE(recorder->waitForKeys(6)) << ::testing::PrintToString(recorder->keys());
        EXPECT_EQ(presses(), (std::vector<std::string>{"press Down", "press Super_L", "press grave"}));
        app->signal(SIGCONT);
        EXPECT_TRUE(eventually([&] { return app->state() != 'T'; })) << "going on";
    };
    {
        SCOPED_TRACE("list shown");
        stopTypeAndContinue();
        // The list's keys are taken again: Escape hides it and reaches nobody.
        EXPECT_TRUE(typeIntoShownList({"a", "Escape"}, {"press a"}));
    }
    {
        SCOPED_TRACE("list hidden");
        stopTypeAndContinue();
        pressHotkey();
    }
    stopCleanly();
}

} // namespace
} // namespace e2e
