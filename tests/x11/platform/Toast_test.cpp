// A toast shown through the platform services, or by a script through zos.platform, reaches
// the notification server with its title and content, and its expiry comes back to the
// engine's handler.
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <windows.h>

#include "../../unit/scripting/ScriptHostFixture.h"
#include "ChildProcess.h"
#include "DBusClient.h"
#include "DBusSession.h"
#include "platform/OsPlatform_win32.h"

namespace {

// GLib ends the process when its session bus goes away: one bus and one notification server
// serve every test.
class Toast : public scripttest::ScriptHostFixture {
protected:
    // The order matters: the base fixture first, then the bus, then a configuration whose
    // idle_threshold of 0 keeps the server's idle handling from holding a toast past its
    // expiration, then the server started with that file and its output captured. The suite only
    // goes on once the bus lists org.freedesktop.Notifications, within 20 seconds, so no toast is
    // sent before anything can take it.
    static void SetUpTestSuite()
    {
        ScriptHostFixture::SetUpTestSuite();
        bus = std::make_unique<testsupport::DBusSession>();
        config = std::make_unique<testsupport::TempDir>();
        config->write("dunstrc", "[global]\n    idle_threshold = 0\n");
        dunst = std::make_unique<testsupport::ChildProcess>(
            std::vector<std::string>{"dunst", "-config", (*config / "dunstrc").string()},
            testsupport::ChildOptions{.captureOutput = true});
        testsupport::DBusClient client(bus->address());
        ASSERT_TRUE(client.waitForName("org.freedesktop.Notifications", std::chrono::seconds(20)));
    }

    // Torn down in the reverse of creation: the server's process object, then the directory
    // holding its configuration, then the bus it was connected to.
    static void TearDownTestSuite()
    {
        dunst.reset();
        config.reset();
        bus.reset();
    }

    // Pumps as the frame loop does until the log holds the text.
    std::string pumpUntilLogged(const std::string& text)
    {
        // Each round takes at most one message off this thread's queue and sleeps 10 ms, appending
        // what logOf returns for that round. The search runs over the whole accumulated text, so a
        // line split across rounds is still found. After 10 seconds the text gathered so far is
        // returned anyway, and the caller's HasSubstr check then reports it.
        std::string log;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        MSG message{};
        while (log.find(text) == std::string::npos && std::chrono::steady_clock::now() < until)
            log += logOf([&] {
                PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE);
                Sleep(10);
            });
        return log;
    }

    // Shared by every test of the suite: made once in SetUpTestSuite and released in
    // TearDownTestSuite.
    static inline std::unique_ptr<testsupport::DBusSession> bus;
    static inline std::unique_ptr<testsupport::TempDir> config;
    static inline std::unique_ptr<testsupport::ChildProcess> dunst;
};

TEST_F(Toast, ShownWithTitleAndContentThenTimesOut)
{
    OsPlatform_win32::instance()->showToast({{"title", "Copied"}, {"content", "entry saved"}, {"expiration", 800}});
    const std::string log = pumpUntilLogged("[CustomToastHandler] The toast has timed out");
    EXPECT_THAT(log, ::testing::HasSubstr("[CustomToastHandler] The toast has timed out"));
    std::string history;
    // The server's history keeps the toast after it has timed out, so the title and content can
    // still be read there.
    testsupport::runCommand({"dunstctl", "history"}, &history);
    EXPECT_THAT(history, ::testing::HasSubstr("\"Copied\""));
    EXPECT_THAT(history, ::testing::HasSubstr("entry saved"));
    EXPECT_THAT(history, ::testing::HasSubstr("\"Test\"")) << "the script configuration's app_name";
}

TEST_F(Toast, AScriptsOptionsTableBecomesTheToast)
{
    // The Lua decimal escapes and the hex escapes in the check below name the same two bytes, so
    // the content must reach the server unchanged.
    script("zos.platform.show_sys_toast({title = 'From a script', content = 'h\\195\\169llo', expiration = 800})");
    EXPECT_THAT(pumpUntilLogged("[CustomToastHandler] The toast has timed out"),
                ::testing::HasSubstr("[CustomToastHandler] The toast has timed out"));
    std::string history;
    testsupport::runCommand({"dunstctl", "history"}, &history);
    EXPECT_THAT(history, ::testing::HasSubstr("\"From a script\""));
    EXPECT_THAT(history, ::testing::HasSubstr("h\xC3\xA9llo"));
}

// pcall returns false and the error message; select(2, ...) keeps only the message. A number and a
// string fail the same way as the empty table, inside the JSON library's value().
TEST_F(Toast, AScriptsOptionsThatAreNoObjectEndItWithALuaError)
{
    // An empty table converts to null.
    for (const char* options : {"{}", "42", "'title'"})
        EXPECT_THAT(value<std::string>("select(2, pcall(zos.platform.show_sys_toast, " + std::string(options) + "))"),
                    ::testing::HasSubstr("cannot use value() with"))
            << options;
    // A table of the right shape whose title is a number fails later, when the title is read as a
    // string.
    EXPECT_THAT(value<std::string>("select(2, pcall(zos.platform.show_sys_toast, {title = 5}))"),
                ::testing::HasSubstr("type must be string, but is number"));
}

TEST_F(Toast, OptionsThatAreNoObjectAreTheJsonLibrarysError)
{
    // The null pointer becomes a JSON null, and the library's type_error reaches the caller
    // without being caught.
    EXPECT_THROW(OsPlatform_win32::instance()->showToast(nullptr), nlohmann::json::type_error);
}

} // namespace
