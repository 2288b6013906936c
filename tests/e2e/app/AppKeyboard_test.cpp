// The keyboard as the program holds it: a held key never left down in the program the user
// types in, and a program stopped from its terminal that leaves the desktop's typing alone.
#include <algorithm>
#include <csignal>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <X11/keysym.h>

#include "AppTest.h"
#include "NotificationServer.h"
#include "Xclip.h"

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

// Keys that a program types with no gap between them may share one server time. On the list
// each keeps the fate its press decided: a letter after Down reaches the program the user types
// in, and Return pastes the entry it selected and reaches nobody.
TEST_F(AppTest, KeysTypedWithNoGapKeepTheirFateOnTheList)
{
    constexpr int rounds = 20;
    writeHistory(dir, 5);
    start();
    EXPECT_EQ(failedRounds(rounds, [&] {
        recorder->clear();
        typeKeys({"Down", "h", "i"}, 0ms);
        const bool arrived = eventually([&] { return std::ranges::count(recorder->keys(), "release i") > 0; });
        return arrived && presses() == std::vector<std::string>{"press h", "press i"};
    }), 0) << "Down h i: " << ::testing::PrintToString(recorder->keys());

    EXPECT_EQ(failedRounds(rounds, [&] {
        // The hotkey selects the top entry, on a list shown or not.
        pressHotkey();
        recorder->clear();
        // The list shows the records newest first; a paste records its text again as the newest.
        const std::string before = dataFile();
        const std::vector<std::string> listed = recordedTexts(before);
        const std::string third = listed.at(listed.size() - 3);
        typeKeys({"Down", "Down", "Return"}, 0ms);
        if (!recorder->waitForPastes("CLIPBOARD", 1) || !eventually([&] { return dataFile() != before; }))
            return false;
        return pasted() == std::vector<std::string>{third}
            && presses() == std::vector<std::string>{"press Shift_L", "press Insert"};
    }), 0) << "Down Down Return: " << ::testing::PrintToString(recorder->keys());
    stopCleanly();
}

// Enter on an entry so large that putting it on the clipboard takes longer than the hook's
// bound: the list took the key, so it never reaches the program, however long the paste takes.
TEST_F(AppTest, EnterOnALargeEntryPastesItAndNothingElse)
{
    const std::string large(52 << 20, 'x');
    dir.write("data/history.mdb",
              nlohmann::json{{"history", {{"1", {{"text", large}, {"ts", 1000.0}}}}}}.dump());
    start();
    EXPECT_EQ(failedRounds(3, [&] {
        if (!isViewable(window))
            pressHotkey();
        recorder->clear();
        typeKeys({"Return"});
        const bool pasted = eventually([&] { return std::ranges::count(presses(), "press Insert") > 0; }, 60s);
        return pasted && presses() == std::vector<std::string>{"press Shift_L", "press Insert"};
    }), 0) << ::testing::PrintToString(recorder->keys());
    EXPECT_EQ(testsupport::pasteWithXclip().value_or("").size(), large.size());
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
        EXPECT_TRUE(typeThroughGrab("shift", {"release Shift_L"}));
        EXPECT_TRUE(typeIntoShownList({"a", "Escape"}, {"press a"}));
    }
    {
        SCOPED_TRACE("list hidden");
        stopTypeAndContinue();
        EXPECT_TRUE(typeThroughGrab("super+grave", {"release Super_L", "release grave"}));
        EXPECT_TRUE(waitViewable(window, true));
    }
    stopCleanly();
}

// The keys received, a held key's repeats counted once (the recorder sees each repeat as a
// release and a press).
std::vector<std::string> withoutRepeats(const std::vector<std::string>& keys)
{
    std::vector<std::string> once;
    for (std::size_t at = 0; at < keys.size(); ++at) {
        const bool repeat = at + 1 < keys.size() && keys[at].starts_with("release ")
            && keys[at + 1] == "press " + keys[at].substr(8);
        if (repeat)
            ++at;
        else
            once.push_back(keys[at]);
    }
    return once;
}

// A stop signal from elsewhere (a job controller, a script) while the list is shown and another
// program is being typed into, fast or with a key held: whatever was in flight goes on to that
// program and none of it is lost, the stopped program holds no grab, and once it goes on the
// list's keys are its own again.
TEST_F(AppTest, AStopFromElsewhereWhileKeysAreInFlightLosesNoKeyAndHoldsNoGrab)
{
    struct Case {
        const char* name;
        std::vector<std::string> xdotool;
        std::vector<std::string> received;
        int rounds;
    };
    std::vector<std::string> fast{"key", "--delay", "0"};
    std::vector<std::string> fastReceived;
    for (char letter = 'a'; letter <= 'z'; ++letter) {
        fast.emplace_back(1, letter);
        fastReceived.push_back("press " + std::string(1, letter));
        fastReceived.push_back("release " + std::string(1, letter));
    }
    const std::vector<Case> cases{
        {"typed with no gap", fast, fastReceived, 20},
        {"a key held", {"keydown", "x", "sleep", "1", "keyup", "x"}, {"press x", "release x"}, 5},
    };
    start({.shellJob = true});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int failed = 0;
        int inFlight = 0;
        for (int round = 0; round < c.rounds; ++round) {
            if (!isViewable(window))
                pressHotkey();
            recorder->clear();
            std::vector<std::string> argv{"xdotool"};
            argv.insert(argv.end(), c.xdotool.begin(), c.xdotool.end());
            testsupport::ChildProcess typing(argv);
            // In flight: some keys have gone through the list's hook, the others are coming.
            eventually([&] { return recorder->keys().size() >= 3; });
            app->signal(SIGTSTP);
            // A round whose keys had all arrived by the stop tries nothing: it is counted.
            inFlight += withoutRepeats(recorder->keys()) != c.received ? 1 : 0;
            const bool stopped = eventually([&] { return app->state() == 'T'; });
            const bool typed = typing.wait(30s).has_value();
            const bool arrived = eventually([&] { return withoutRepeats(recorder->keys()) == c.received; });
            const bool free = keyboardFree();
            app->signal(SIGCONT);
            EXPECT_TRUE(eventually([&] { return app->state() != 'T'; })) << "going on";
            if (!stopped || !typed || !arrived || !free) {
                ++failed;
                ADD_FAILURE() << "stopped " << stopped << ", keyboard free " << free << ": "
                              << ::testing::PrintToString(recorder->keys());
            }
            // The list's keys are taken again: Escape hides it and reaches nobody.
            EXPECT_TRUE(typeThroughGrab("shift", {"release Shift_L"})) << "grabs taken back";
            EXPECT_TRUE(typeIntoShownList({"Escape"}, {}));
        }
        EXPECT_EQ(failed, 0) << "failed " << failed << " of " << c.rounds;
        EXPECT_GT(inFlight, 0) << "no round was stopped with keys in flight";
    }
    stopCleanly();
}

// Another program takes Super+` while this one is stopped: once it goes on, it says so as when
// the key is taken before its start, in its log and in a notification, and the key is the other
// program's.
TEST_F(AppTest, AHotkeyTakenWhileStoppedIsReportedWhenTheProgramGoesOn)
{
    NotificationServer notifications;
    start({.shellJob = true});
    app->signal(SIGTSTP);
    ASSERT_TRUE(eventually([&] { return app->state() == 'T'; })) << "stopped";
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    XGrabKey(other, XKeysymToKeycode(other, XK_grave), Mod4Mask, DefaultRootWindow(other), True, GrabModeAsync,
             GrabModeAsync);
    XSync(other, False);
    app->signal(SIGCONT);

    EXPECT_TRUE(app->waitForOutput("[script] [warning] [Hotkey] Super+` is held by another program")) << app->output();
    EXPECT_FALSE(notifications.waitFor("The shortcut Super+` is taken by another program.").empty());
    typeKeys({"super+grave"});
    XEvent event;
    EXPECT_TRUE(eventually([&] {
        XSync(other, False);
        return XCheckTypedEvent(other, KeyPress, &event);
    })) << "the other program's key";
    stopCleanly();
    XCloseDisplay(other);
}

} // namespace
} // namespace e2e
