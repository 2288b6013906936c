#pragma once
// What the tray tests share: a private bus with a StatusNotifierWatcher as notification area,
// and a way to make blocking D-Bus calls while this thread keeps serving GLib (the tray lives in
// this process, so its menu only answers while the main context is dispatched).
#include <chrono>
#include <future>
#include <memory>
#include <string>

#include <poll.h>

#include "ChildProcess.h"
#include "DBusClient.h"
#include "DBusSession.h"
#include "glibsupport/MainContextPump.h"

namespace traytest {

// Runs call() on another thread and dispatches GLib here until it returns.
template <typename Call>
auto servedWhile(Call call)
{
    auto result = std::async(std::launch::async, call);
    while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        glibsupport::PollRequest request = glibsupport::mainContextPollRequest();
        const int timeout = request.timeoutMs < 0 || request.timeoutMs > 10 ? 10 : request.timeoutMs;
        poll(request.fds.data(), request.fds.size(), timeout);
        glibsupport::dispatchMainContextPending();
    }
    return result.get();
}

class TrayHost {
public:
    TrayHost()
        : watcher_({"status-notifier-watcher"}, testsupport::ChildOptions{.captureOutput = true})
        , client_(bus_.address())
    {
        if (!client_.waitForName("org.kde.StatusNotifierWatcher", std::chrono::seconds(20)))
            throw std::runtime_error("status-notifier-watcher did not start: " + watcher_.output());
    }

    testsupport::DBusClient& client() { return client_; }

    // The bus name and object path of the first registered item, once one registered.
    std::pair<std::string, std::string> waitForItem(const std::string& identifier)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            const auto items = servedWhile([this] { return client_.registeredStatusNotifierItems(); });
            if (!items.empty()) {
                const std::string& item = items.front();
                const auto slash = item.find('/');
                if (slash != std::string::npos)
                    return {item.substr(0, slash), item.substr(slash)};
                return {item, "/org/ayatana/NotificationItem/" + identifier};
            }
        }
        throw std::runtime_error("no tray item registered");
    }

private:
    testsupport::DBusSession bus_;
    testsupport::ChildProcess watcher_;
    testsupport::DBusClient client_;
};

} // namespace traytest
