#pragma once
// A test's own connection to a bus (never the process's shared one), with the calls tests make:
// name ownership, StatusNotifierItem menus (com.canonical.dbusmenu) and notifications.
// Every call blocks until the answer arrives or fails; a peer in the same process must be served
// from another thread meanwhile.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

typedef struct _GDBusConnection GDBusConnection;

namespace testsupport {

struct MenuItem {
    int id = 0;
    std::string label;
    std::string type;        // "separator" or empty for a standard item
    bool enabled = true;
    std::string toggleType;  // "checkmark" for a toggle
    int toggleState = -1;    // 0 or 1 for a toggle
};

class DBusClient {
public:
    explicit DBusClient(const std::string& address);
    ~DBusClient();
    DBusClient(const DBusClient&) = delete;
    DBusClient& operator=(const DBusClient&) = delete;

    bool nameHasOwner(const std::string& name);
    bool waitForName(const std::string& name, std::chrono::milliseconds timeout);
    // Waits until org.kde.StatusNotifierWatcher answers on its object. The watcher takes its name
    // before it serves the object, and an item that registers in between is refused for good.
    bool waitForStatusNotifierWatcher(std::chrono::milliseconds timeout);

    // The entries of org.kde.StatusNotifierWatcher's RegisteredStatusNotifierItems.
    std::vector<std::string> registeredStatusNotifierItems();
    // The "Menu" object path of a StatusNotifierItem.
    std::optional<std::string> itemMenuPath(const std::string& busName, const std::string& itemPath);
    // The top level of a dbusmenu, in order; nullopt when it cannot be read.
    std::optional<std::vector<MenuItem>> menuLayout(const std::string& busName, const std::string& menuPath);
    bool menuClick(const std::string& busName, const std::string& menuPath, int id);

private:
    GDBusConnection* connection_ = nullptr;
};

} // namespace testsupport
