// Posted key events reach the program that has the focus, in order, as real key events; events
// the library cannot send are reported to its logger and send nothing.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <uiohook.h>

#include "KeyRecorder.h"

namespace {

// A global, because the logger is a plain function pointer with nothing to carry state; each case
// clears it before posting.
std::vector<std::string> g_logged;

void recordLog(unsigned level, const char* message)
{
    // Each entry is the level, a space and the text: level 4 with "unsupported event type 7"
    // becomes "4 unsupported event type 7".
    g_logged.push_back(std::to_string(level) + " " + message);
}

int post(uiohook_event_type type, std::uint16_t keycode)
{
    // Zero-initialising leaves every field but type and keycode at zero, so only those two vary
    // between posts.
    uiohook_event event{};
    event.type = type;
    event.keyboard.keycode = keycode;
    return hook_post_event(&event);
}

TEST(UiohookPostEvent, KeysArriveInOrderAtTheFocusedWindow)
{
    // The recorder exists before the first post, so none of the four keys can come before it.
    testsupport::KeyRecorder recorder;
    EXPECT_EQ(post(UIOHOOK_KEY_PRESSED, UIOHOOK_KEY_SHIFT_L), UIOHOOK_SUCCESS);
    EXPECT_EQ(post(UIOHOOK_KEY_PRESSED, UIOHOOK_KEY_INSERT), UIOHOOK_SUCCESS);
    EXPECT_EQ(post(UIOHOOK_KEY_RELEASED, UIOHOOK_KEY_INSERT), UIOHOOK_SUCCESS);
    EXPECT_EQ(post(UIOHOOK_KEY_RELEASED, UIOHOOK_KEY_SHIFT_L), UIOHOOK_SUCCESS);
    ASSERT_TRUE(recorder.waitForKeys(4));
    EXPECT_THAT(recorder.keys(),
                ::testing::ElementsAre("press Shift_L", "press Insert", "release Insert", "release Shift_L"));
}

TEST(UiohookPostEvent, RefusedEventsAreLoggedAndSendNothing)
{
    struct Case {
        int type;
        std::uint16_t keycode;
        int status;
        const char* message;
    };
    const Case cases[] = {
        {UIOHOOK_KEY_PRESSED, 0x001E, UIOHOOK_ERROR_KEY_CODE, "4 no key for key code 30"},
        {7, UIOHOOK_KEY_INSERT, UIOHOOK_ERROR_EVENT_TYPE, "4 unsupported event type 7"},
    };
    testsupport::KeyRecorder recorder;
    // From here on, the library's log lines land in g_logged, so each case can check exactly what
    // it logged.
    hook_set_logger_proc(&recordLog);
    for (const Case& c : cases) {
        g_logged.clear();
        EXPECT_EQ(post(static_cast<uiohook_event_type>(c.type), c.keycode), c.status) << c.message;
        EXPECT_THAT(g_logged, ::testing::ElementsAre(c.message));
    }
    // A null event counts as an event of unsupported type; its log line is not checked.
    EXPECT_EQ(hook_post_event(nullptr), UIOHOOK_ERROR_EVENT_TYPE);
    // Resetting the logger stops later tests from appending to g_logged.
    hook_set_logger_proc(nullptr);

    // A key that does arrive afterwards shows that nothing went before it.
    EXPECT_EQ(post(UIOHOOK_KEY_PRESSED, UIOHOOK_KEY_INSERT), UIOHOOK_SUCCESS);
    EXPECT_EQ(post(UIOHOOK_KEY_RELEASED, UIOHOOK_KEY_INSERT), UIOHOOK_SUCCESS);
    // Only two keys are expected: had a refused post sent anything, it would show up ahead of
    // "press Insert".
    ASSERT_TRUE(recorder.waitForKeys(2));
    EXPECT_THAT(recorder.keys(), ::testing::ElementsAre("press Insert", "release Insert"));
}

} // namespace
