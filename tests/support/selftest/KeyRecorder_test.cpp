// The key recorder client receives typed keys in order, presses and releases alike.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "KeyRecorder.h"

TEST(KeyRecorder, RecordsTypedKeysInOrder)
{
    testsupport::KeyRecorder recorder;
    ASSERT_EQ(testsupport::runCommand({"xdotool", "key", "--delay", "20", "a", "Escape", "shift+b"}), 0);
    ASSERT_TRUE(recorder.waitForKeys(8));
    EXPECT_THAT(recorder.keys(), ::testing::ElementsAre("press a", "release a", "press Escape", "release Escape",
                                                        "press Shift_L", "press b", "release Shift_L", "release b"));
    recorder.clear();
    EXPECT_TRUE(recorder.keys().empty());
}
