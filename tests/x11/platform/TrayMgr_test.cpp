// The tray as the desktop's notification area shows it: the menu read over D-Bus, and what its
// entries do when clicked there.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "../../unit/scripting/ScriptHostFixture.h"
#include "../compat/tray/TrayHost.h"
#include "TempDir.h"
#include "core/BaseApp.h"
#include "glibsupport/MainContextPump.h"
#include "platform/TrayMgr.h"

namespace {

using testsupport::MenuItem;

// A session with no bus at all (every test is its own process).
TEST(TrayMgrWithoutHost, TheProgramGoesOnWithoutATray)
{
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    setenv("NO_AT_BRIDGE", "1", 1);
    EXPECT_TRUE(TrayMgr::instance()->init());
    TrayMgr::instance()->tryUpdateVersionInfo({{"latest", "v1"}});
    TrayMgr::instance()->shutdown();
}

class TrayMgrTest : public scripttest::ScriptHostFixture {
protected:
    // One bus and one tray for the process, as in the program: a tray made again in the same
    // process meets the indicator library's leftovers of the last one.
    static void SetUpTestSuite()
    {
        ScriptHostFixture::SetUpTestSuite();
        setenv("NO_AT_BRIDGE", "1", 1);
        host = new traytest::TrayHost;
    }

    void SetUp() override
    {
        setenv("XDG_CONFIG_HOME", config.path().c_str(), 1);
        ASSERT_TRUE(TrayMgr::instance()->init());
        std::tie(busName, itemPath) = host->waitForItem("Morrowpad");
        menuPath = traytest::servedWhile([this] { return host->client().itemMenuPath(busName, itemPath); }).value_or("");
        // The menu's entries reach the bus a moment after the item: the kit mirrors them while
        // this thread pumps.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (menu().size() != 9 && std::chrono::steady_clock::now() < deadline)
            continue;
        ASSERT_EQ(menu().size(), 9u);
        script("calls = {} App.set_startup = function(state) table.insert(calls, state) end");
    }

    void TearDown() override { TrayMgr::instance()->shutdown(); }

    std::vector<MenuItem> menu()
    {
        return traytest::servedWhile([this] { return host->client().menuLayout(busName, menuPath); })
            .value_or(std::vector<MenuItem>{});
    }

    void click(int id)
    {
        ASSERT_TRUE(traytest::servedWhile([this, id] { return host->client().menuClick(busName, menuPath, id); }));
        // The menu answers a click before acting on it: by the answer its action waits, ready,
        // in GLib's context.
        while (glibsupport::dispatchMainContextPending() > 0)
            continue;
    }

    std::filesystem::path autostartEntry() const { return config / "autostart" / "Morrowpad.desktop"; }

    testsupport::TempDir config;
    static inline traytest::TrayHost* host = nullptr;
    std::string busName, itemPath, menuPath;
};

TEST_F(TrayMgrTest, NineEntriesWithTheirDefaultTexts)
{
    const auto items = menu();
    ASSERT_EQ(items.size(), 9u);
    const char* labels[] = {"Show App", "Launch on startup", "", "Morrowpad", "", "Current ver:",
                            "Checking for updates...", "", "Exit"};
    for (std::size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items[i].label, labels[i]);
        EXPECT_EQ(items[i].type, labels[i][0] ? "" : "separator");
    }
    EXPECT_EQ(items[1].toggleType, "checkmark");
    EXPECT_EQ(items[1].toggleState, 0);
}

TEST_F(TrayMgrTest, LaunchOnStartupWritesThenRemovesTheEntryAndTellsTheScript)
{
    const int toggle = menu().at(1).id;
    click(toggle);
    EXPECT_TRUE(std::filesystem::exists(autostartEntry()));
    EXPECT_EQ(menu().at(1).toggleState, 1);
    click(toggle);
    EXPECT_FALSE(std::filesystem::exists(autostartEntry()));
    EXPECT_EQ(menu().at(1).toggleState, 0);
    EXPECT_EQ(value<int>("#calls"), 2);
    EXPECT_TRUE(value<bool>("calls[1]"));
    EXPECT_FALSE(value<bool>("calls[2]"));
}

// A change the desktop did not take is shown and stored as what it is.
TEST_F(TrayMgrTest, FailedLaunchOnStartupKeepsTheRealState)
{
    config.write("autostart", "a file where the directory should be");
    click(menu().at(1).id);
    EXPECT_EQ(menu().at(1).toggleState, 0);
    EXPECT_EQ(value<int>("#calls"), 1);
    EXPECT_FALSE(value<bool>("calls[1]"));
}

TEST_F(TrayMgrTest, ExitStopsTheFrameLoop)
{
    BaseApp::instance()->setRunning(true);
    click(menu().at(8).id);
    EXPECT_FALSE(BaseApp::instance()->isRunning());
}

TEST_F(TrayMgrTest, VersionInformationSetsTheUpdateEntry)
{
    TrayMgr::instance()->tryUpdateVersionInfo({{"latest", "v0.6.0"}});
    EXPECT_EQ(menu().at(6).label, "Latest ver:v0.6.0");
    EXPECT_TRUE(menu().at(6).enabled);

    script("App.get_latest_info = function() return nil end");
    TrayMgr::instance()->tryUpdateVersionInfo(nlohmann::json::object());
    EXPECT_FALSE(menu().at(6).enabled);
    EXPECT_EQ(menu().at(6).label, "Latest ver:v0.6.0");

    script("App.get_latest_info = function() return { latest = 'v0.7.0', pub_state = 'beta' } end");
    TrayMgr::instance()->tryUpdateVersionInfo(nlohmann::json::object());
    EXPECT_EQ(menu().at(6).label, "Latest ver:v0.7.0 - beta");
    EXPECT_TRUE(menu().at(6).enabled);

    // A "latest" that is no text is no version, from either source.
    script("App.get_latest_info = function() return { latest = 5 } end");
    TrayMgr::instance()->tryUpdateVersionInfo({{"latest", 7}});
    EXPECT_FALSE(menu().at(6).enabled);
    EXPECT_EQ(menu().at(6).label, "Latest ver:v0.7.0 - beta");
}

// A check that ended without a version says how it ended, and there is no page to open then.
TEST_F(TrayMgrTest, ACheckThatEndedWithoutAVersionSaysSo)
{
    struct Case {
        const char* info;
        std::string label;
        bool enabled;
    };
    for (const Case& c : {Case{"{ latest = '', check = 'off' }", "Update check is off", false},
                          Case{"{ latest = '', check = 'failed' }", "Update check failed", false},
                          Case{"{ latest = 'v0.6.0', check = 'answered' }", "Latest ver:v0.6.0", true}}) {
        SCOPED_TRACE(c.info);
        script(std::string("App.get_latest_info = function() return ") + c.info + " end");
        TrayMgr::instance()->tryUpdateVersionInfo(nlohmann::json());
        EXPECT_EQ(menu().at(6).label, c.label);
        EXPECT_EQ(menu().at(6).enabled, c.enabled);
    }
}

// With web pages off the script names no page: the entries open nothing and say so.
TEST_F(TrayMgrTest, PageEntriesWithoutAnAddressOpenNothing)
{
    for (const auto& [entry, key] : {std::pair{3, "home_url"}, std::pair{6, "upgrade_url"}}) {
        SCOPED_TRACE(key);
        const int id = menu().at(entry).id;
        const std::string log = logOf([&] { click(id); });
        EXPECT_NE(log.find(std::string("[TrayMgr] Web pages are off: no ") + key + " to open"), std::string::npos)
            << log;
    }
}

// The way the application's updater hands the tray its findings.
TEST_F(TrayMgrTest, ScriptsUpdateTheVersionEntryThroughZorn)
{
    script("zorn.app.update_tray_version_info({ latest = 'v0.8.0' })");
    EXPECT_EQ(menu().at(6).label, "Latest ver:v0.8.0");

    // No information, or an empty table (which converts to null): the tray asks the script.
    script("asked = 0 App.get_latest_info = function() asked = asked + 1 return { latest = 'v0.9.' .. asked } end");
    for (const char* call : {"zorn.app.update_tray_version_info()", "zorn.app.update_tray_version_info({})"}) {
        SCOPED_TRACE(call);
        script(call);
        EXPECT_EQ(menu().at(6).label, "Latest ver:v0.9." + std::to_string(value<int>("asked")));
    }
    EXPECT_EQ(value<int>("asked"), 2);
}

} // namespace
