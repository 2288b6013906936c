#pragma once
// What every test of the whole program shares: a notification area for the tray, the key
// recorder as the program the user types in, and the program itself in a fresh directory.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AppProcess.h"
#include "KeyRecorder.h"
#include "NotificationArea.h"
#include "Screen.h"
#include "TempDir.h"

namespace e2e {

// The primary window's title once the entry script has set it.
inline const std::string windowTitle = "v0.5.2 - alpha";
inline const std::string welcomeLine = "✨ Welcome to Morrowpad";
// What reaches the focused program of a paste: the keystroke the program sends.
inline const std::vector<std::string> pasteKeystroke = {"press Shift_L", "press Insert"};
// The oldest demo entry, at the bottom of the list.
inline const std::string oldestDemoLine =
    "No bird over a thousand hills, no footprint on ten thousand paths;\n"
    "in a lone boat an old man in straw cape and hat\n"
    "fishes alone in the snow of the cold river.";

// The texts of a data file's records, oldest first (the list shows them newest first).
std::vector<std::string> recordedTexts(const std::string& dataFile);

class AppTest : public ::testing::Test {
protected:
    // Starts the program, waits for its window on screen and gives the focus to the recorder.
    void start(AppOptions options = {});
    // Stops the program with SIGTERM and expects a clean exit and no unexpected error line.
    void stopCleanly(const std::vector<std::string>& expectedErrors = {});
    // The data file as JSON text; empty when there is none.
    std::string dataFile() const { return dir.read("data/history.mdb"); }
    // Copies text with xclip and waits until the data file changed (or the time is up).
    bool copyAndWaitForSave(const std::string& text);
    // Super+`: the list comes up.
    void pressHotkey();
    // Super+` with the pointer at x, y; true once the list's corner is there.
    bool showListAt(int x, int y);
    // Types keys into the shown list, the last of them Escape or Return (which pastes), and waits
    // until it hid the list; true when it did and, of the keys, only those in through
    // ("press <keysym>", pasteKeystroke for a paste) reached the recorder. A program busier than
    // the hook's bound lets the keys go on, as it must, and logs the stall once it is free again:
    // such a round is typed again (the list shown again first when it hid), a round that went
    // wrong without one fails.
    bool typeIntoShownList(const std::vector<std::string>& keys, const std::vector<std::string>& through);
    // Runs round until it has run rounds times without the keyboard hook stalling; returns in
    // how many of those it returned false. A round that went wrong while the program was busier
    // than the hook's bound (the keys went on, as they must, and it logged the stall) is run
    // again, and a test whose every round stalled fails.
    int failedRounds(int rounds, const std::function<bool()>& round);
    // Whether the program logs a stall of its keyboard hook after the first logged bytes of its
    // output (waiting a while for the line, which comes once the program is free again).
    bool hookStalledSince(std::size_t logged);
    // A program that goes on after a stop takes its key grabs back a moment later: types keys
    // (one xdotool key, such as "super+grave") until they go through one of its grabs. A round
    // whose keys came straight to the recorder is typed again once their releases arrived.
    // False when no round went through a grab within the time.
    bool typeThroughGrab(const std::string& keys, const std::vector<std::string>& releases);
    // The tray's "Show App"; true once the list is on screen and the program says its
    // outside-click watch is on.
    bool showListFromTray();
    // The keys pressed in the recorder so far ("press <keysym>"). Releases are left out: the
    // release of the key that hides the list reaches the program, as it does once a hook is gone.
    std::vector<std::string> presses();
    // The texts the recorder pasted from CLIPBOARD so far.
    std::vector<std::string> pasted() { return recorder->pastes("CLIPBOARD"); }
    // Waits for the n-th paste and returns it ("" on time-out).
    std::string nthPaste(std::size_t n);

    testsupport::TempDir dir;
    NotificationArea notificationArea;
    std::unique_ptr<testsupport::KeyRecorder> recorder;
    std::unique_ptr<AppProcess> app;
    Window window = 0;
};

} // namespace e2e
