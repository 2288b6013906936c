#pragma once
// A private session bus for one test: its own dbus-daemon with no service activation (nothing
// starts behind the test's back), exported as DBUS_SESSION_BUS_ADDRESS while it lives. The
// previous value of the variable comes back when it ends.
#include <memory>
#include <optional>
#include <string>

#include "ChildProcess.h"
#include "TempDir.h"

namespace testsupport {

class DBusSession {
public:
    DBusSession();
    ~DBusSession();
    DBusSession(const DBusSession&) = delete;
    DBusSession& operator=(const DBusSession&) = delete;

    const std::string& address() const { return address_; }

private:
    TempDir dir_;
    std::unique_ptr<ChildProcess> daemon_;
    std::string address_;
    std::optional<std::string> previousAddress_;
};

} // namespace testsupport
