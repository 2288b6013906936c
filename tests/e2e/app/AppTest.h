#pragma once
// What every test of the whole program shares: a notification area for the tray, the key
// recorder as the program the user types in, and the program itself in a fresh directory.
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
// The oldest demo entry, at the bottom of the list.
inline const std::string oldestDemoLine =
    "No bird over a thousand hills, no footprint on ten thousand paths;\n"
    "in a lone boat an old man in straw cape and hat\n"
    "fishes alone in the snow of the cold river.";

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
    // Types keys into the shown list, the last of them Escape, and waits until it hid the list;
    // true when it did and, of the keys, only those in through ("press <keysym>") reached the
    // recorder. A program busier than the hook's bound lets the keys go on, as it must, and logs
    // the stall once it is free again: such a round is typed again (the list shown again first
    // when it hid), a round that went wrong without one fails.
    bool typeIntoShownList(const std::vector<std::string>& keys, const std::vector<std::string>& through);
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
