// The toast kit against a real notification server (dunst on a private bus): what the server
// shows, and each way a toast ends reaching the handler exactly once.
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <poll.h>

#include "ChildProcess.h"
#include "DBusClient.h"
#include "DBusSession.h"
#include "TempDir.h"
#include "glibsupport/MainContextPump.h"
#include "wintoast/WinToast.h"

namespace {

using WinToastLib::IWinToastHandler;
using WinToastLib::WinToast;
using WinToastLib::WinToastTemplate;

// Records every callback as a string in the test's vector, so tests compare the whole sequence. A
// dismissal shows its reason as the enum's integer value.
class RecordingHandler : public IWinToastHandler {
public:
    explicit RecordingHandler(std::vector<std::string>& events)
        : events_(events)
    {
    }
    void toastActivated() const override { events_.push_back("activated"); }
    void toastActivated(int actionIndex) const override { events_.push_back("action " + std::to_string(actionIndex)); }
    void toastActivated(std::wstring) const override { events_.push_back("replied"); }
    void toastDismissed(WinToastDismissalReason state) const override
    {
        events_.push_back("dismissed " + std::to_string(static_cast<int>(state)));
    }
    void toastFailed() const override { events_.push_back("failed"); }

private:
    // This is a reference to the fixture's vector, so the vector must outlive every handler that
    // writes to it.
    std::vector<std::string>& events_;
};

// Dispatches GLib (where the outcomes arrive) until the condition holds or time runs out.
template <typename Condition>
bool pumpUntil(Condition condition, std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    // The condition is checked before each wait, so one that already holds returns at once without
    // dispatching anything.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        glibsupport::PollRequest request = glibsupport::mainContextPollRequest();
        // Waits at most 10 ms on GLib's descriptors, then dispatches whatever became ready. The
        // deadline is checked only between these rounds.
        poll(request.fds.data(), request.fds.size(), 10);
        glibsupport::dispatchMainContextPending();
    }
    return true;
}

std::string dunstctl(const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv{"dunstctl"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::string output;
    // The exit status is ignored; a failed run yields whatever output was captured, possibly none.
    testsupport::runCommand(argv, &output);
    return output;
}

int displayedCount()
{
    // atoi gives 0 for output that is not a number, so a failed dunstctl reads as nothing
    // displayed.
    return std::atoi(dunstctl({"count", "displayed"}).c_str());
}

WinToastTemplate twoLines(const std::wstring& title, const std::wstring& content, std::int64_t expiration)
{
    WinToastTemplate toast(WinToastTemplate::Text02);
    toast.setTextField(title, WinToastTemplate::FirstLine);
    toast.setTextField(content, WinToastTemplate::SecondLine);
    toast.setExpiration(expiration);
    return toast;
}

// Runs first: the notification library keeps the first bus it reached for the whole process.
TEST(ToastKit, WithoutSessionBusNothingIsShown)
{
    // With both variables unset, no session bus can be found, so isCompatible is false and
    // initialize reports SystemNotSupported.
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_FALSE(WinToast::isCompatible());
    WinToast::WinToastError error = WinToast::NoError;
    EXPECT_FALSE(WinToast::instance()->initialize(&error));
    EXPECT_EQ(error, WinToast::SystemNotSupported);
    std::vector<std::string> events;
    // The handler is handed over as a raw new. showToast returns -1 and reports NotInitialized,
    // and the handler records nothing.
    EXPECT_EQ(WinToast::instance()->showToast(twoLines(L"t", L"c", 1000), new RecordingHandler(events), &error), -1);
    EXPECT_EQ(error, WinToast::NotInitialized);
    EXPECT_TRUE(events.empty());
}

class ToastServer : public ::testing::Test {
protected:
    // One private bus serves the whole suite; each test starts its own dunst on it.
    static void SetUpTestSuite() { bus = new testsupport::DBusSession; }
    static void TearDownTestSuite() { delete bus; }

    void SetUp() override
    {
        // Idle users keep notifications forever; this one is never idle.
        config.write("dunstrc", "[global]\n    idle_threshold = 0\n");
        // dunst's output is captured so that, if the service name never appears, the failure can
        // print it.
        dunst = std::make_unique<testsupport::ChildProcess>(
            std::vector<std::string>{"dunst", "-config", (config / "dunstrc").string()},
            testsupport::ChildOptions{.captureOutput = true});
        testsupport::DBusClient client(bus->address());
        // Once the Notifications name is on the bus, dunst is ready to take toasts.
        ASSERT_TRUE(client.waitForName("org.freedesktop.Notifications", std::chrono::seconds(20))) << dunst->output();
        // The library follows the server's restart through a signal the pump has to deliver.
        pumpUntil([] { return false; }, std::chrono::milliseconds(200));

        // The name and id are set before initialize; the app name later shows up in dunst's
        // history.
        WinToast::instance()->setAppName(L"Toast Test");
        WinToast::instance()->setAppUserModelId(L"zorn.toast_test");
        ASSERT_TRUE(WinToast::instance()->initialize());
    }

    std::int64_t show(const WinToastTemplate& toast)
    {
        WinToast::WinToastError error = WinToast::UnknownError;
        // The error starts as UnknownError, so a showToast that never sets it fails the check.
        const std::int64_t id = WinToast::instance()->showToast(toast, new RecordingHandler(events), &error);
        EXPECT_EQ(error, WinToast::NoError);
        return id;
    }

    static inline testsupport::DBusSession* bus = nullptr;
    testsupport::TempDir config;
    std::unique_ptr<testsupport::ChildProcess> dunst;
    std::vector<std::string> events;
};

TEST_F(ToastServer, ShownWithTitleAndContentThenTimesOut)
{
    // The content carries markup characters, which must show up verbatim in the history below.
    ASSERT_GE(show(twoLines(L"Copied", L"3 entries <kept> & saved", 1500)), 0);
    EXPECT_TRUE(pumpUntil([] { return displayedCount() == 1; }));

    // With a 1500 ms expiration, the only event expected is the timeout dismissal, reason 2.
    ASSERT_TRUE(pumpUntil([this] { return !events.empty(); }));
    EXPECT_THAT(events, ::testing::ElementsAre("dismissed 2"));
    const std::string history = dunstctl({"history"});
    EXPECT_THAT(history, ::testing::HasSubstr("\"Copied\""));
    EXPECT_THAT(history, ::testing::HasSubstr("3 entries <kept> & saved"));
    EXPECT_THAT(history, ::testing::HasSubstr("\"Toast Test\""));
}

TEST_F(ToastServer, EachEndReachesTheHandlerOnce)
{
    struct Case {
        const char* name;
        std::function<void(std::int64_t)> end;
        std::vector<std::string> expected;
    };
    // Each case ends the toast another way: a close through dunstctl, hideToast with the shown id,
    // or invoking action 0. They expect dismissal reasons 0 and 1 and a plain activation.
    const std::vector<Case> cases{
        {"closed by the user", [](std::int64_t) { dunstctl({"close"}); }, {"dismissed 0"}},
        {"hidden by us", [](std::int64_t id) { WinToast::instance()->hideToast(id); }, {"dismissed 1"}},
        {"clicked", [](std::int64_t) { dunstctl({"action", "0"}); }, {"activated"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        // A 60 s expiration keeps a timeout from competing with the case's own ending.
        const std::int64_t id = show(twoLines(L"Title", L"Content", 60000));
        ASSERT_TRUE(pumpUntil([] { return displayedCount() == 1; }));
        c.end(id);
        ASSERT_TRUE(pumpUntil([this] { return !events.empty(); }));
        // A second outcome would arrive right after the first.
        pumpUntil([] { return false; }, std::chrono::milliseconds(300));
        EXPECT_EQ(events, c.expected);
    }
}

TEST_F(ToastServer, ServerGoneIsNotDisplayed)
{
    // With dunst stopped, the next show fails with NotDisplayed and a non-empty message, and the
    // handler gets no callback.
    dunst->stop();
    WinToast::WinToastError error = WinToast::NoError;
    EXPECT_EQ(WinToast::instance()->showToast(twoLines(L"t", L"c", 1000), new RecordingHandler(events), &error), -1);
    EXPECT_EQ(error, WinToast::NotDisplayed);
    EXPECT_FALSE(WinToast::strerror(error).empty());
    EXPECT_TRUE(events.empty());
}

} // namespace
