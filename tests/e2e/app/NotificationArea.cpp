/*
 * Finds the program's tray item among those registered with the watcher on a private session bus,
 * then reads and clicks its menu over D-Bus. findItem stores the item's bus name and menu path,
 * and menu, entry and clickEntry all rely on those two fields. clickEntry therefore looks its
 * entry up first, so that it clicks through the item found last. stop and start end and restart
 * the watcher process, as a panel leaving and coming back would.
 */
#include "NotificationArea.h"

#include <stdexcept>

#include "Screen.h"

namespace e2e {

// bus_ is declared before client_, so the bus exists when the client takes its address.
NotificationArea::NotificationArea()
    : client_(bus_.address())
{
    start();
}

void NotificationArea::stop()
{
    // Ending the child process drops the watcher's name; stop waits until no one owns it, so a
    // following start cannot find the old watcher.
    watcher_.reset();
    if (!eventually([this] { return !client_.nameHasOwner("org.kde.StatusNotifierWatcher"); }))
        throw std::runtime_error("status-notifier-watcher did not go away");
}

void NotificationArea::start()
{
    watcher_.emplace(std::vector<std::string>{"status-notifier-watcher"},
                     testsupport::ChildOptions{.captureOutput = true});
    if (!client_.waitForStatusNotifierWatcher(std::chrono::seconds(20)))
        throw std::runtime_error("status-notifier-watcher did not start: " + watcher_->output());
}

// A registered item reads "busname/object/path", or a bare bus name with the item at the
// indicator library's path for the program's tray ("Morrowpad"); a program started after an
// earlier one registers anew, so the newest entry is the one to use.
bool NotificationArea::findItem(std::chrono::milliseconds timeout)
{
    return eventually(
        [this] {
            const auto items = client_.registeredStatusNotifierItems();
            if (items.empty())
                return false;
            const std::string& item = items.back();
            const auto slash = item.find('/');
            busName_ = item.substr(0, slash);
            const std::string itemPath = slash == std::string::npos ? "/org/ayatana/NotificationItem/Morrowpad" : item.substr(slash);
            // No menu path yet means the item is not ready, so the wait goes on.
            const auto menuPath = client_.itemMenuPath(busName_, itemPath);
            menuPath_ = menuPath.value_or("");
            return menuPath.has_value();
        },
        timeout);
}

std::vector<testsupport::MenuItem> NotificationArea::menu(std::chrono::milliseconds timeout)
{
    std::vector<testsupport::MenuItem> items;
    eventually(
        [&] {
            if (!findItem(timeout))
                return false;
            items = client_.menuLayout(busName_, menuPath_).value_or(std::vector<testsupport::MenuItem>{});
            return !items.empty();
        },
        timeout);
    return items;
}

std::optional<testsupport::MenuItem> NotificationArea::entry(const std::string& prefix)
{
    // rfind with position 0 only matches at the start, so this is a prefix test; menu waits up to
    // its default 20 seconds.
    for (const testsupport::MenuItem& item : menu())
        if (item.label.rfind(prefix, 0) == 0)
            return item;
    return std::nullopt;
}

bool NotificationArea::waitForEntry(const std::string& prefix, std::chrono::milliseconds timeout)
{
    return eventually([&] { return entry(prefix).has_value(); }, timeout);
}

bool NotificationArea::clickEntry(const std::string& prefix)
{
    // entry refreshes busName_ and menuPath_, so the click goes to the newest registered item.
    const auto item = entry(prefix);
    return item && client_.menuClick(busName_, menuPath_, item->id);
}

} // namespace e2e
