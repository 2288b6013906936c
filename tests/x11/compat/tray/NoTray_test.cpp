// Where no tray can be shown the kit says so with an exception and leaves nothing running:
// no session bus (and never one started for it), a bus that cannot be reached. A bus without a
// notification area yet is no failure: the item waits for a host (see TrayKit_test).
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "DBusSession.h"
#include "TempDir.h"
#include "tray/Tray.h"

namespace {

std::string failureOf(HICON icon = nullptr)
{
    try {
        Tray::Tray tray("NoTrayTest", icon);
    } catch (const std::runtime_error& error) {
        return error.what();
    }
    return "no failure";
}

// Runs first: once GTK opened a display it keeps it.
TEST(NoTrayWithoutDisplay, GtkCannotStart)
{
    const std::string display = std::getenv("DISPLAY");
    unsetenv("DISPLAY");
    EXPECT_EQ(failureOf(), "Failed to create window");
    setenv("DISPLAY", display.c_str(), 1);
}

class NoTray : public ::testing::Test {
protected:
    void SetUp() override { setenv("NO_AT_BRIDGE", "1", 1); }
};

TEST_F(NoTray, WithoutSessionBusNoneIsStarted)
{
    testsupport::TempDir runtime;
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    setenv("XDG_RUNTIME_DIR", runtime.path().c_str(), 1);
    EXPECT_EQ(failureOf(), "Failed to register tray icon: no session bus");
    EXPECT_EQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr);
    EXPECT_FALSE(std::filesystem::exists(runtime / "bus"));
}

TEST_F(NoTray, UnreachableBus)
{
    testsupport::TempDir dir;
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (dir / "gone").string()).c_str(), 1);
    EXPECT_EQ(failureOf().rfind("Failed to register tray icon: ", 0), 0u);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

TEST_F(NoTray, BusWithoutNotificationAreaIsNoFailure)
{
    testsupport::DBusSession bus;
    EXPECT_EQ(failureOf(), "no failure");
}

} // namespace
