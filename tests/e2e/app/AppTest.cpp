/*
 * Drives the whole program as a user would, against a key recorder window that stands for the
 * program the user types in. start() must run first: it creates the recorder and the AppProcess
 * and finds the window that every other helper uses. Keys typed into the list are checked by what
 * reaches the recorder; typeIntoShownList and failedRounds repeat a round after which the program
 * logs "keyboard hook stalled", and count any other failed round as a real failure. recordedTexts
 * and dataFile read back what the program saved.
 */
#include "AppTest.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "Xclip.h"

namespace e2e {

std::vector<std::string> recordedTexts(const std::string& dataFile)
{
    // at() throws when the key is missing; a null history (a run without copies) contains no key,
    // so the loop yields nothing and its size 0 passes the check.
    const nlohmann::json history = nlohmann::json::parse(dataFile).at("history");
    std::vector<std::string> texts;
    // Reading stops at the first missing number: with keys 1, 2 and 4 it returns two texts, and
    // the size check below reports the gap.
    for (std::size_t key = 1; history.contains(std::to_string(key)); ++key)
        texts.push_back(history[std::to_string(key)]["text"]);
    EXPECT_EQ(texts.size(), history.size()) << "records are numbered 1 to n: " << dataFile;
    return texts;
}

void AppTest::start(AppOptions options)
{
    recorder = std::make_unique<testsupport::KeyRecorder>(testsupport::WindowGeometry{900, 100, 500, 300});
    app = std::make_unique<AppProcess>(dir, options);
    ASSERT_TRUE(app->waitUntilStarted()) << app->output();
    window = waitForWindow(app->pid(), windowTitle);
    ASSERT_NE(window, 0u) << app->output();
    ASSERT_TRUE(waitViewable(window, true)) << "the window is on screen after the start";
    // Focus goes to the recorder last, after the list is on screen, so keys typed from then on
    // reach the recorder unless the list takes them.
    focusWindow(recorder->window());
}

void AppTest::stopCleanly(const std::vector<std::string>& expectedErrors)
{
    ASSERT_TRUE(app);
    // A stop that timed out returns -1, which fails here like any non-zero exit.
    EXPECT_TRUE(exitedWithZero(app->stop())) << app->output();
    EXPECT_EQ(unexpectedErrors(app->output(), expectedErrors), std::vector<std::string>{}) << app->output();
}

bool AppTest::copyAndWaitForSave(const std::string& text)
{
    const std::string before = dataFile();
    // When xclip fails there is no wait; otherwise true only if the data file's text changes in
    // time.
    return testsupport::copyWithXclip(text) && eventually([&] { return dataFile() != before; });
}

void AppTest::pressHotkey()
{
    // Super itself reaches the focused program, as with any shortcut; once it has arrived, what
    // the program receives next comes after the hotkey.
    const std::size_t before = recorder->keys().size();
    typeKeys({"super+grave"});
    // Waiting for any new key event makes the keys typed after this call arrive after the hotkey.
    EXPECT_TRUE(eventually([&] { return recorder->keys().size() > before; }));
    EXPECT_TRUE(waitViewable(window, true));
}

bool AppTest::showListAt(int x, int y)
{
    moveMouse(x, y);
    pressHotkey();
    // The corner must equal the pointer exactly, so this suits only pointers where the whole list
    // fits below and to the right.
    return waitForPosition(window, x, y);
}

bool AppTest::typeIntoShownList(const std::vector<std::string>& keys, const std::vector<std::string>& through)
{
    constexpr int rounds = 5;
    // keys must not be empty; only the last key's press is looked for.
    const std::string last = "press " + keys.back();
    for (int round = 1; round <= rounds; ++round) {
        // A stalled round may have hidden the list, so it is shown again before the keys are
        // retyped.
        if (round > 1 && !isViewable(window))
            pressHotkey();
        recorder->clear();
        const std::size_t logged = app->output().size();
        typeKeys(keys);
        // Over when the last key went on, or when the list hid and as many keys reached the
        // recorder as should (a paste's keystroke comes after the list hid).
        const bool settled = eventually([&] {
            const std::vector<std::string> pressed = presses();
            // Seeing the last key's press means the list let the keys go on; otherwise the round
            // ends once the list hid and at least as many presses arrived as through lists.
            return std::ranges::count(pressed, last) > 0 || (!isViewable(window) && pressed.size() >= through.size());
        });
        // The presses must equal through exactly and in order; a stray or missing key fails the
        // round.
        if (settled && !isViewable(window) && presses() == through)
            return true;
        // Only a round followed by a logged stall is retried; any other wrong round fails at once.
        if (!hookStalledSince(logged)) {
            ADD_FAILURE() << "the list's keys went on unreported: " << ::testing::PrintToString(presses());
            return false;
        }
    }
    ADD_FAILURE() << "the program never answered the list's keys in time in " << rounds << " rounds";
    return false;
}

int AppTest::failedRounds(int rounds, const std::function<bool()>& round)
{
    int failed = 0;
    int stalled = 0;
    // A round that returns true counts even if the hook stalled during it; only false rounds are
    // examined for a stall.
    for (int done = 0; done < rounds;) {
        const std::size_t logged = app->output().size();
        if (round()) {
            ++done;
        } else if (!hookStalledSince(logged)) {
            ++done;
            ++failed;
        } else if (++stalled == rounds) {
            ADD_FAILURE() << "the program never answered the list's keys in time in " << rounds << " rounds";
            // The rounds not yet run count as failures: after 10 stalls with 7 rounds done and 1
            // failed, it returns 4.
            return failed + rounds - done;
        }
    }
    return failed;
}

bool AppTest::hookStalledSince(std::size_t logged)
{
    // The search starts at the saved offset, so a stall logged before the round does not count.
    return eventually([&] { return app->output().find("keyboard hook stalled", logged) != std::string::npos; });
}

bool AppTest::typeThroughGrab(const std::string& keys, const std::vector<std::string>& releases)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < giveUp) {
        recorder->clear();
        typeKeys({keys});
        const bool typed = eventually([&] {
            const std::vector<std::string> received = recorder->keys();
            // An empty releases list is satisfied at once, leaving sawGrab alone to decide the
            // round.
            return std::ranges::all_of(releases, [&](const std::string& release) {
                return std::ranges::find(received, release) != received.end();
            });
        });
        // Keys that came straight to the recorder had no grab in the way, so the loop types them
        // again until the 30 seconds run out.
        if (typed && recorder->sawGrab())
            return true;
    }
    return false;
}

bool AppTest::showListFromTray()
{
    const auto watches = [&] { return occurrences(app->output(), "[info] registerRawInput"); };
    const std::size_t before = watches();
    // A new registerRawInput line is required, so one logged by an earlier show does not satisfy
    // the wait.
    return notificationArea.clickEntry("Show App") && waitViewable(window, true)
        && eventually([&] { return watches() > before; });
}

std::vector<std::string> AppTest::presses()
{
    std::vector<std::string> pressed;
    for (const std::string& key : recorder->keys())
        if (key.starts_with("press "))
            pressed.push_back(key);
    return pressed;
}

std::string AppTest::nthPaste(std::size_t n)
{
    if (!recorder->waitForPastes("CLIPBOARD", n))
        return "";
    // n counts from 1: the first paste is nthPaste(1).
    return pasted().at(n - 1);
}

} // namespace e2e
