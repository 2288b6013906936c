// The tray kit against a real notification area: its menu as the host reads it over D-Bus,
// clicks coming back as actions, and changes of entries showing up in the host's view.
#include <cstdlib>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TrayHost.h"
#include "tray/Tray.h"

namespace {

using testsupport::MenuItem;

// A 1x1 PNG, enough for the host to have an icon file to read.
constexpr unsigned char kPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52,
    0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0x15, 0xc4,
    0x89, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0,
    0x1f, 0x00, 0x05, 0x00, 0x01, 0xff, 0x89, 0x99, 0x3d, 0x1d, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45,
    0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

class TrayKit : public ::testing::Test {
protected:
    void SetUp() override
    {
        setenv("NO_AT_BRIDGE", "1", 1);
        host = std::make_unique<traytest::TrayHost>();
    }

    std::vector<MenuItem> menu()
    {
        const auto items = traytest::servedWhile([this] { return host->client().menuLayout(busName, menuPath); });
        return items.value_or(std::vector<MenuItem>{});
    }

    void click(int id, traytest::Pump pump = traytest::Pump::Waiting)
    {
        ASSERT_TRUE(
            traytest::servedWhile([this, id] { return host->client().menuClick(busName, menuPath, id); }, pump));
        // The click is a signal handled after the reply; let it run.
        traytest::servedWhile(
            [] {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                return 0;
            },
            pump);
    }

    void findMenu(const std::string& identifier)
    {
        std::tie(busName, itemPath) = host->waitForItem(identifier);
        const auto path = traytest::servedWhile([this] { return host->client().itemMenuPath(busName, itemPath); });
        ASSERT_TRUE(path.has_value());
        menuPath = *path;
    }

    std::unique_ptr<traytest::TrayHost> host;
    HICON__ icon{kPng, sizeof kPng};
    std::string busName, itemPath, menuPath;
};

TEST_F(TrayKit, HostSeesEntriesAndClicksReachTheirActions)
{
    int shown = 0;
    std::vector<bool> toggles;
    Tray::Tray tray("TrayKitTest", &icon);
    tray.addEntry(Tray::Button("Show", [&] { ++shown; }));
    auto toggle = tray.addEntry(Tray::Toggle("Start", false, [&](bool state) { toggles.push_back(state); }));
    tray.addEntry(Tray::Separator());
    auto label = tray.addEntry(Tray::Label("Version 1"));
    auto update = tray.addEntry(Tray::Button("Checking", [] {}));
    findMenu("TrayKitTest");

    auto items = menu();
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[0].label, "Show");
    EXPECT_EQ(items[1].label, "Start");
    EXPECT_EQ(items[1].toggleType, "checkmark");
    EXPECT_EQ(items[1].toggleState, 0);
    EXPECT_EQ(items[2].type, "separator");
    EXPECT_EQ(items[3].label, "Version 1");
    EXPECT_EQ(items[4].label, "Checking");
    EXPECT_TRUE(items[4].enabled);

    click(items[0].id);
    EXPECT_EQ(shown, 1);
    click(items[1].id);
    click(items[1].id);
    EXPECT_THAT(toggles, ::testing::ElementsAre(true, false));

    label->setText("Version 2");
    update->setDisabled(true);
    update->setText("Latest");
    items = menu();
    ASSERT_EQ(items.size(), 5u);
    EXPECT_EQ(items[3].label, "Version 2");
    EXPECT_EQ(items[4].label, "Latest");
    EXPECT_FALSE(items[4].enabled);
}

// An action may take its own click back (a change that failed): host and entry agree afterwards.
TEST_F(TrayKit, ToggleSetBackInsideItsActionShowsTheRealState)
{
    std::vector<bool> toggles;
    std::shared_ptr<Tray::Toggle> toggle;
    Tray::Tray tray("TrayKitRevert", &icon);
    toggle = tray.addEntry(Tray::Toggle("Start", false, [&](bool state) {
        toggles.push_back(state);
        toggle->setToggled(false);
    }));
    findMenu("TrayKitRevert");

    click(menu().at(0).id);
    EXPECT_THAT(toggles, ::testing::ElementsAre(true));
    EXPECT_FALSE(toggle->isToggled());
    EXPECT_EQ(menu().at(0).toggleState, 0);

    toggle->setToggled(true);
    EXPECT_EQ(menu().at(0).toggleState, 1);
    EXPECT_THAT(toggles, ::testing::ElementsAre(true)) << "a state set by the program is no click";
}

// A frame loop that runs in real time never waits for messages; it only peeks.
TEST_F(TrayKit, ActionsRunWhenThePumpOnlyPeeks)
{
    int shown = 0;
    Tray::Tray tray("TrayKitPeek", &icon);
    tray.addEntry(Tray::Button("Show", [&] { ++shown; }));
    findMenu("TrayKitPeek");
    click(menu().at(0).id, traytest::Pump::PeekingOnly);
    EXPECT_EQ(shown, 1);
}

// At the start of a session the programs may come before the panel: the item shows once a host
// appears on the bus.
class TrayKitLateHost : public TrayKit {
protected:
    void SetUp() override
    {
        setenv("NO_AT_BRIDGE", "1", 1);
        host = std::make_unique<traytest::TrayHost>(false);
    }
};

TEST_F(TrayKitLateHost, HostStartedAfterTheTrayGetsItsItemAndMenu)
{
    int shown = 0;
    Tray::Tray tray("TrayKitLate", &icon);
    tray.addEntry(Tray::Button("Show", [&] { ++shown; }));
    tray.addEntry(Tray::Button("Exit", [] {}));
    // The program runs on a while with nobody to show its item to.
    traytest::servedWhile([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        return 0;
    });
    host->start();
    findMenu("TrayKitLate");
    const auto items = menu();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].label, "Show");
    EXPECT_EQ(items[1].label, "Exit");
    click(items[0].id);
    EXPECT_EQ(shown, 1);
}

TEST_F(TrayKit, ExitRemovesTheMenu)
{
    Tray::Tray tray("TrayKitExit", &icon);
    auto button = tray.addEntry(Tray::Button("Show", [] {}));
    findMenu("TrayKitExit");
    ASSERT_EQ(menu().size(), 1u);

    tray.exit();
    EXPECT_TRUE(menu().empty());
    EXPECT_EQ(button->getParent(), nullptr);
    button->setText("still safe to change");
}

} // namespace
