#pragma once
// What the tray tests share: a private bus with a StatusNotifierWatcher as notification area,
// and a way to make blocking D-Bus calls while this thread keeps pumping (the tray lives in this
// process, so its menu only answers while the thread's message pump runs).
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <win32/message_wait.h>
#include <windows.h>

#include "ChildProcess.h"
#include "DBusClient.h"
#include "DBusSession.h"

namespace traytest {

// Runs call() on another thread while this one pumps messages as the program does until the call
// is answered: sleeping in WaitMessage, or (a realtime frame loop) only peeking between sleeps.
enum class Pump { Waiting, PeekingOnly };

template <typename Call>
auto servedWhile(Call call, Pump pump = Pump::Waiting)
{
    using Result = decltype(call());
    std::promise<Result> promise;
    std::future<Result> result = promise.get_future();
    // The answer is in place before the wake-up, so the pump never sleeps past it.
    std::thread caller([&] {
        promise.set_value(call());
        win32::wakeMessageWait();
    });
    MSG message{};
    while (result.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
        if (pump == Pump::Waiting)
            WaitMessage();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
    caller.join();
    return result.get();
}

class TrayHost {
public:
    // Without the watcher the bus has no notification area until start() (a session whose panel
    // comes up after the programs).
    explicit TrayHost(bool running = true)
        : client_(bus_.address())
    {
        if (running)
            start();
    }

    void start()
    {
        watcher_.emplace(std::vector<std::string>{"status-notifier-watcher"},
                         testsupport::ChildOptions{.captureOutput = true});
        if (!client_.waitForStatusNotifierWatcher(std::chrono::seconds(20)))
            throw std::runtime_error("status-notifier-watcher did not start: " + watcher_->output());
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
    testsupport::DBusClient client_;
    std::optional<testsupport::ChildProcess> watcher_;
};

} // namespace traytest
