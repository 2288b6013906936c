// The key recorder client receives typed keys in order, presses and releases alike, and pastes
// the selections on Shift+Insert.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "KeyRecorder.h"
#include "Xclip.h"

TEST(KeyRecorder, RecordsTypedKeysInOrder)
{
    testsupport::KeyRecorder recorder;
    ASSERT_EQ(testsupport::runCommand({"xdotool", "key", "--delay", "20", "a", "Escape", "shift+b"}), 0);
    // Eight events: a and Escape give a press and a release each, and shift+b gives four.
    ASSERT_TRUE(recorder.waitForKeys(8));
    // The expected order has Shift_L released before b.
    EXPECT_THAT(recorder.keys(), ::testing::ElementsAre("press a", "release a", "press Escape", "release Escape",
                                                        "press Shift_L", "press b", "release Shift_L", "release b"));
    recorder.clear();
    EXPECT_TRUE(recorder.keys().empty());
}

TEST(KeyRecorder, ShiftInsertPastesTheClipboardAndThePrimarySelection)
{
    testsupport::KeyRecorder recorder;
    ASSERT_TRUE(testsupport::copyWithXclip("two\nlines ü & <tag>"));
    ASSERT_TRUE(testsupport::copyWithXclip("primary text", "primary"));
    // Reading through xclip first shows that the clipboard holds the text before Shift+Insert is
    // sent.
    EXPECT_EQ(testsupport::pasteWithXclip(), "two\nlines ü & <tag>");
    ASSERT_EQ(testsupport::runCommand({"xdotool", "key", "shift+Insert"}), 0);
    ASSERT_TRUE(recorder.waitForPastes("CLIPBOARD", 1));
    // One Shift+Insert is expected to paste both selections, once each.
    ASSERT_TRUE(recorder.waitForPastes("PRIMARY", 1));
    EXPECT_THAT(recorder.pastes("CLIPBOARD"), ::testing::ElementsAre("two\nlines ü & <tag>"));
    EXPECT_THAT(recorder.pastes("PRIMARY"), ::testing::ElementsAre("primary text"));
    ASSERT_EQ(testsupport::runCommand({"xdotool", "key", "Insert"}), 0);
    // Waiting for six events, the four of Shift+Insert plus the press and release of Insert, makes
    // sure Insert was handled before the paste count is checked.
    ASSERT_TRUE(recorder.waitForKeys(6));
    EXPECT_EQ(recorder.pastes("CLIPBOARD").size(), 1u) << "Insert alone pastes nothing";
}
