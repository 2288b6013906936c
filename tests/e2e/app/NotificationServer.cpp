#include "NotificationServer.h"

#include <cstdlib>
#include <stdexcept>

#include "DBusClient.h"
#include "Screen.h"

namespace e2e {

namespace {

std::string writeConfig(const testsupport::TempDir& dir)
{
    // Notifications time out as their sender asks, with or without a user at the keyboard.
    dir.write("dunstrc", "[global]\n    idle_threshold = 0\n");
    return (dir / "dunstrc").string();
}

} // namespace

NotificationServer::NotificationServer()
    : server_({"dunst", "-config", writeConfig(config_)}, testsupport::ChildOptions{.captureOutput = true})
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    testsupport::DBusClient client(address ? address : "");
    if (!client.waitForName("org.freedesktop.Notifications", std::chrono::seconds(20)))
        throw std::runtime_error("dunst did not start: " + server_.output());
}

std::string NotificationServer::waitFor(const std::string& text, std::chrono::milliseconds timeout)
{
    std::string history;
    // The history holds closed notifications: close what is shown, then read it.
    const bool found = eventually(
        [&] {
            testsupport::runCommand({"dunstctl", "close-all"});
            testsupport::runCommand({"dunstctl", "history"}, &history);
            return history.find(text) != std::string::npos;
        },
        timeout);
    return found ? history : std::string();
}

} // namespace e2e
