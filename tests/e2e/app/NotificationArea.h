#pragma once
// The desktop's notification area as the program meets it: a private session bus with a
// StatusNotifierWatcher, and the tray menu read and clicked over D-Bus as a panel would.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "DBusClient.h"
#include "DBusSession.h"

namespace e2e {

class NotificationArea {
public:
    NotificationArea();

    // The desktop's panel going away and coming (back): the watcher stops and starts.
    void stop();
    void start();

    // The tray menu of the program's item, once it registered one; empty on time-out.
    std::vector<testsupport::MenuItem> menu(std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // The first entry whose label starts with prefix.
    std::optional<testsupport::MenuItem> entry(const std::string& prefix);
    // Waits until an entry's label starts with prefix.
    bool waitForEntry(const std::string& prefix, std::chrono::milliseconds timeout = std::chrono::seconds(20));
    bool clickEntry(const std::string& prefix);

private:
    bool findItem(std::chrono::milliseconds timeout);

    testsupport::DBusSession bus_;
    testsupport::DBusClient client_;
    std::optional<testsupport::ChildProcess> watcher_;
    std::string busName_;
    std::string menuPath_;
};

} // namespace e2e
