// The tray menu and the web services: launch on startup, exit, the update feed and its version,
// and usage reports, all against local servers.
#include <filesystem>
#include <sstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "AppTest.h"
#include "HttpTestServer.h"

namespace e2e {
namespace {

using nlohmann::json;

const std::string feedPath = "/api/1/x/wharf/latest";

// The store's feed answering with body, and the location service.
std::vector<testsupport::FixedAnswer> feedAnswering(const std::string& body)
{
    return {{feedPath, 200, body},
            {"/json", 200, R"({"country": "NZ", "region": "Otago", "city": "Dunedin"})"}};
}

std::string latestIs(const std::string& latest)
{
    return "{\"latest\": \"" + latest + "\"}";
}

// How a desktop starts an autostart entry: the arguments of its Exec= and the folder of its
// Path=, with the entry file's escapes and the Exec quoting undone.
struct Launch {
    std::vector<std::string> exec;
    std::string path;
};

std::string unescapeValue(const std::string& value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 == value.size()) {
            out += value[i];
            continue;
        }
        const char next = value[++i];
        out += next == 's' ? ' ' : next == 'n' ? '\n' : next == 't' ? '\t' : next == 'r' ? '\r' : next;
    }
    return out;
}

std::vector<std::string> execArguments(const std::string& exec)
{
    std::vector<std::string> arguments;
    std::string current;
    bool quoted = false;
    bool inArgument = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        const char c = exec[i];
        if (c == '"') {
            quoted = !quoted;
            inArgument = true;
        } else if (quoted && c == '\\' && i + 1 < exec.size()) {
            current += exec[++i];
        } else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') {
            current += exec[++i];
            inArgument = true;
        } else if (!quoted && c == ' ') {
            if (inArgument)
                arguments.push_back(current);
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument)
        arguments.push_back(current);
    return arguments;
}

Launch readLaunch(const std::filesystem::path& entry)
{
    Launch launch;
    std::istringstream lines(testsupport::readFile(entry));
    for (std::string line; std::getline(lines, line);) {
        if (line.starts_with("Exec="))
            launch.exec = execArguments(unescapeValue(line.substr(5)));
        else if (line.starts_with("Path="))
            launch.path = unescapeValue(line.substr(5));
    }
    return launch;
}

TEST_F(AppTest, LaunchOnStartupWritesAndRemovesTheAutostartEntryAndTheSetting)
{
    start();
    const std::filesystem::path entry = dir / "xdg-config/autostart/Morrowpad.desktop";
    const auto toggle = notificationArea.entry("Launch on startup");
    ASSERT_TRUE(toggle) << app->output();
    EXPECT_EQ(toggle->toggleState, 0);

    for (const bool on : {true, false}) {
        SCOPED_TRACE(on);
        ASSERT_TRUE(notificationArea.clickEntry("Launch on startup"));
        EXPECT_TRUE(eventually([&] { return std::filesystem::exists(entry) == on; }));
        EXPECT_TRUE(eventually([&] {
            const std::string data = dataFile();
            return !data.empty() && json::parse(data).value("/setting/startup"_json_pointer, !on) == on;
        })) << dataFile();
    }
    stopCleanly();
}

// After the next login the desktop starts the program as its entry says; that copy must open
// the history of the one that wrote the entry. Installed at a path longer than the other
// system's 260 bytes, the entry must still name the whole path.
TEST_F(AppTest, ProgramStartedAsTheAutostartEntrySaysFindsTheSameHistory)
{
    const std::filesystem::path installed = testsupport::installAtLongPath(dir, builtProgram());
    start({.command = {installed.string()}});
    ASSERT_TRUE(copyAndWaitForSave("copied before the login"));
    ASSERT_TRUE(notificationArea.clickEntry("Launch on startup"));
    const std::filesystem::path entry = dir / "xdg-config/autostart/Morrowpad.desktop";
    ASSERT_TRUE(eventually([&] { return std::filesystem::exists(entry); }));
    stopCleanly();

    const Launch launch = readLaunch(entry);
    ASSERT_EQ(launch.path, std::filesystem::canonical(dir.path()).string()) << testsupport::readFile(entry);
    ASSERT_EQ(launch.exec, std::vector<std::string>{installed.string()}) << testsupport::readFile(entry);
    start({.command = launch.exec, .workingDir = launch.path});
    ASSERT_TRUE(copyAndWaitForSave("copied after the login"));
    const json history = json::parse(dataFile())["history"];
    EXPECT_EQ(history["1"]["text"], "copied before the login");
    EXPECT_EQ(history["2"]["text"], "copied after the login");
    stopCleanly();
}

// An update replaces the program's file while it runs: the entry names the file now at that
// path. A file removed and not put back can start nothing at login: the toggle stays off, and
// the log says why.
TEST_F(AppTest, LaunchOnStartupAfterTheProgramFileWasReplacedOrRemoved)
{
    const std::filesystem::path entry = dir / "xdg-config/autostart/Morrowpad.desktop";
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced" : "removed");
        // Each case starts with the toggle off and no entry.
        std::filesystem::remove(entry);
        std::filesystem::remove(dir / "data/history.mdb");
        const std::filesystem::path installed = testsupport::installAtLongPath(dir, builtProgram());
        start({.command = {installed.string()}});
        std::filesystem::remove(installed);
        if (replaced) {
            std::filesystem::copy_file(builtProgram(), installed.string() + ".new");
            std::filesystem::rename(installed.string() + ".new", installed);
        }
        ASSERT_TRUE(notificationArea.clickEntry("Launch on startup"));
        if (replaced) {
            ASSERT_TRUE(eventually([&] { return std::filesystem::exists(entry); })) << app->output();
            EXPECT_EQ(readLaunch(entry).exec, std::vector<std::string>{installed.string()})
                << testsupport::readFile(entry);
            stopCleanly();
            continue;
        }
        const std::string failed = "[OsPlatformWin32] registerStartup failed: no program file at " + installed.string();
        EXPECT_TRUE(app->waitForOutput(failed)) << app->output();
        EXPECT_TRUE(eventually([&] { return notificationArea.entry("Launch on startup")->toggleState == 0; }));
        EXPECT_FALSE(std::filesystem::exists(entry));
        stopCleanly({failed});
    }
}

// At login the program may start before the desktop's panel: its menu shows once the panel comes.
TEST_F(AppTest, NotificationAreaThatComesAfterTheProgramGetsItsMenu)
{
    notificationArea.stop();
    start();
    sleepFor(std::chrono::seconds(1));
    notificationArea.start();
    EXPECT_TRUE(notificationArea.waitForEntry("Show App")) << app->output();
    EXPECT_TRUE(notificationArea.waitForEntry("Exit"));
    ASSERT_TRUE(notificationArea.clickEntry("Exit"));
    EXPECT_TRUE(exitedWithZero(app->waitForExit())) << app->output();
    EXPECT_EQ(unexpectedErrors(app->output()), std::vector<std::string>{}) << app->output();
}

// "Show App" brings the list up centred, for the mouse only; it can still be closed: by a click
// outside, or by the hotkey, which gives it its keys, then Escape.
TEST_F(AppTest, TheListShownFromTheTrayCanBeClosed)
{
    start();
    ASSERT_TRUE(typeIntoShownList({"Escape"}, {}));

    ASSERT_TRUE(showListFromTray()) << app->output();
    click(1700, 950);
    EXPECT_TRUE(waitViewable(window, false)) << "a click outside hides it";
    // The click went to the desktop; the user goes back to the program they type in.
    focusWindow(recorder->window());

    ASSERT_TRUE(showListFromTray()) << app->output();
    const std::size_t keysOn = occurrences(app->output(), "[info] enableHooks");
    pressHotkey();
    ASSERT_TRUE(eventually([&] { return occurrences(app->output(), "[info] enableHooks") > keysOn; }))
        << app->output();
    EXPECT_TRUE(typeIntoShownList({"Escape"}, {})) << "the hotkey gave it its keys";
    stopCleanly();
}

// The list shown from the tray leaves the keyboard alone: what is typed, its own four keys
// included, reaches the program the user types in, and the list stays as it is. The log must show
// no keyboard hook either: a hook whose program is too busy to answer lets keys go on, so on a
// loaded machine the keys alone could miss one.
TEST_F(AppTest, TheListShownFromTheTrayLeavesEveryKeyToTheFocusedProgram)
{
    start();
    ASSERT_TRUE(typeIntoShownList({"Escape"}, {}));
    const std::size_t keysOn = occurrences(app->output(), "[info] enableHooks");
    ASSERT_TRUE(showListFromTray()) << app->output();

    recorder->clear();
    const std::vector<std::string> keys = {"Down", "Up", "Down", "Return", "a", "Escape"};
    typeKeys(keys);
    std::vector<std::string> typed;
    for (const std::string& key : keys)
        typed.push_back("press " + key);
    EXPECT_TRUE(eventually([&] { return presses() == typed; })) << ::testing::PrintToString(presses());
    EXPECT_TRUE(isViewable(window));
    EXPECT_EQ(pasted(), std::vector<std::string>{});
    EXPECT_EQ(occurrences(app->output(), "[info] enableHooks"), keysOn) << app->output();
    stopCleanly();
}

TEST_F(AppTest, ExitEndsTheProgramWithTheHistorySaved)
{
    start();
    ASSERT_TRUE(copyAndWaitForSave("kept"));
    ASSERT_TRUE(notificationArea.clickEntry("Exit"));
    EXPECT_TRUE(exitedWithZero(app->waitForExit())) << app->output();
    EXPECT_NE(app->output().find("Script: shutdown"), std::string::npos);
    EXPECT_EQ(json::parse(dataFile())["history"]["1"]["text"], "kept");
    EXPECT_EQ(unexpectedErrors(app->output()), std::vector<std::string>{}) << app->output();
}

class UpdateFeed : public AppTest {
protected:
    // Starts with the store answering as given; once the answer is taken, hides the list and
    // shows it again with the hotkey, as a user would.
    void startAndShowAgain(const std::vector<testsupport::FixedAnswer>& answers, const std::string& answerTaken)
    {
        server = std::make_unique<testsupport::HttpTestServer>(std::nullopt, answers);
        start({.servicesJson = localServices(server->url(""))});
        ASSERT_TRUE(server->waitForRequest(feedPath, std::chrono::seconds(10)));
        ASSERT_TRUE(app->waitForOutput(answerTaken)) << app->output();
        ASSERT_TRUE(typeIntoShownList({"Escape"}, {}));
        pressHotkey();
    }

    std::unique_ptr<testsupport::HttpTestServer> server;
};

// The tray shows any answered version; the panel compares it, number by number, at every show
// and shows its badge for a newer one.
TEST_F(UpdateFeed, AnsweredVersionReachesTheTrayAndThePanelsComparison)
{
    struct Case {
        std::string latest;
        std::string comparison;
        std::size_t lines; // the update check's own line, if it logs this one, and the panel's
        bool badge;
    };
    for (const Case& c : {Case{"v9.9.9", "Find new version: v9.9.9", 2, true},
                          Case{"v0.5.10", "Find new version: v0.5.10", 2, true},
                          Case{"v0.4.10", "Current is latest version: v0.4.10", 1, false}}) {
        SCOPED_TRACE(c.latest);
        startAndShowAgain(feedAnswering(latestIs(c.latest)), "Server Version: " + c.latest);
        EXPECT_TRUE(notificationArea.waitForEntry("Latest ver: " + c.latest)) << app->output();
        // Counted in the script log; the same lines also go to standard output.
        EXPECT_TRUE(eventually([&] { return occurrences(app->output(), "[script] [debug] " + c.comparison) == c.lines; }))
            << app->output();
        // The blue badge at the bottom bar's right end.
        const Box box = windowBox(window);
        const auto blue = [](std::uint32_t pixel) { return (pixel & 0xff) > 200 && (pixel >> 16) < 120; };
        const Box badge{box.x + box.width - 22, box.y + box.height - 19, 20, 18};
        EXPECT_TRUE(eventually([&] { return (countPixels(badge, blue) > 40) == c.badge; }))
            << countPixels(badge, blue) << " blue pixels";
        stopCleanly();
    }
}

// A "latest" that is not a version is no answer: the log says it was ignored, the tray that the
// check failed, and the list still shows.
TEST_F(UpdateFeed, LatestThatIsNoTextIsIgnored)
{
    startAndShowAgain(feedAnswering(R"({"latest": 5})"),
                      "Ignored the store's latest version, which is not a version: 5");
    EXPECT_TRUE(isViewable(window));
    EXPECT_TRUE(notificationArea.waitForEntry("Update check failed")) << app->output();
    EXPECT_EQ(app->output().find("Server Version"), std::string::npos) << app->output();
    stopCleanly();
}

// A check that is off or fails says so in the tray instead of checking for the whole run; its
// entry then has no page to open.
TEST_F(UpdateFeed, TheTraySaysWhenTheCheckIsOffOrFailed)
{
    struct Case {
        const char* name;
        std::optional<int> storeStatus; // none: no services file, so the check is off
        std::string entry;
    };
    for (const Case& c : {Case{"off", std::nullopt, "Update check is off"},
                          Case{"store error", 500, "Update check failed"}}) {
        SCOPED_TRACE(c.name);
        if (c.storeStatus) {
            server = std::make_unique<testsupport::HttpTestServer>(
                std::nullopt, std::vector<testsupport::FixedAnswer>{{feedPath, *c.storeStatus, "{}"}});
            start({.servicesJson = localServices(server->url(""))});
            EXPECT_TRUE(app->waitForOutput("Update check failed: no latest version in the answer (status "
                                           + std::to_string(*c.storeStatus) + ")"))
                << app->output();
        } else {
            start();
        }
        ASSERT_TRUE(notificationArea.waitForEntry(c.entry)) << app->output();
        EXPECT_FALSE(notificationArea.entry(c.entry)->enabled);
        stopCleanly();
    }
}

TEST_F(AppTest, EachHotkeyPressSendsAUsageReportWithoutLoggingTheSecret)
{
    testsupport::HttpTestServer server(std::nullopt, feedAnswering(latestIs("v0.5.2")));
    const std::string secret = "s3cret-never-logged";
    start({.servicesJson = localServices(server.url(""), secret)});
    EXPECT_TRUE(server.waitForRequest("/json", std::chrono::seconds(10))) << "the location lookup";
    EXPECT_TRUE(app->waitForOutput("Location: NZ/Otago/Dunedin"));
    pressHotkey();
    const auto report = server.waitForRequest("/mp/collect", std::chrono::seconds(10));
    ASSERT_TRUE(report);
    EXPECT_EQ(report->method, "POST");
    EXPECT_EQ(report->query, "measurement_id=G-TEST&api_secret=" + secret);
    const json body = json::parse(report->body);
    EXPECT_EQ(body["events"][0]["name"], "page_view");
    EXPECT_EQ(body["events"][0]["params"]["page_title"], "MainUI-0.5.2-alpha");
    EXPECT_EQ(body["events"][0]["params"]["page_location"], server.url("/site/log/0.5.2/alpha/NZ/Otago/Dunedin"));
    EXPECT_EQ(app->output().find(secret), std::string::npos) << app->output();
    stopCleanly();
}

} // namespace
} // namespace e2e
