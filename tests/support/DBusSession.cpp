/*
 * Starts a dbus-daemon on a generated session config in a temporary folder and reads the bus
 * address from the first line it prints. That address is exported for the object's lifetime. The
 * destructor restores or unsets the variable before stopping the daemon, so code that runs later
 * does not pick up the address of a daemon that is being stopped.
 */
#include "DBusSession.h"

#include <chrono>
#include <cstdlib>
#include <stdexcept>

namespace testsupport {

namespace {

// A session bus as the system's session.conf sets it up, minus every service directory.
constexpr const char* kConfig = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=@DIR@</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

} // namespace

DBusSession::DBusSession()
{
    std::string config = kConfig;
    // 5 is the length of "@DIR@", and the listening socket is created inside the temporary folder.
    config.replace(config.find("@DIR@"), 5, dir_.path().string());
    dir_.write("session.conf", config);
    daemon_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"dbus-daemon", "--nofork", "--print-address",
                                 "--config-file=" + (dir_ / "session.conf").string()},
        ChildOptions{.captureOutput = true});
    // --print-address writes the address followed by a newline, so the first complete line is the
    // whole address.
    if (!daemon_->waitForOutput("\n", std::chrono::seconds(20)))
        throw std::runtime_error("dbus-daemon did not start: " + daemon_->output());
    const std::string& output = daemon_->output();
    address_ = output.substr(0, output.find('\n'));
    // The earlier value is saved so the destructor can put back the exact previous state,
    // including the variable's absence.
    if (const char* previous = std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        previousAddress_ = previous;
    setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
}

DBusSession::~DBusSession()
{
    if (previousAddress_)
        setenv("DBUS_SESSION_BUS_ADDRESS", previousAddress_->c_str(), 1);
    else
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    daemon_->stop();
}

} // namespace testsupport
