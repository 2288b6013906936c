// The keyboard as the program holds it: a held key is never left down in the program the user
// types in.
#include <algorithm>

#include <gmock/gmock.h>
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
    typeKeys({"Escape"});
    ASSERT_TRUE(waitViewable(window, false));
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

} // namespace
} // namespace e2e
