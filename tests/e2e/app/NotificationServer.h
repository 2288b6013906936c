#pragma once
// The desktop's notification server (dunst) on the session bus that the notification area
// exported: what the program shows as notifications can be read back.
#include <chrono>
#include <string>

#include "ChildProcess.h"
#include "TempDir.h"

namespace e2e {

class NotificationServer {
public:
    NotificationServer();

    // Waits until a notification holding text (in its application name, summary or body) has
    // arrived; the server's record of every notification so far, empty on time-out.
    std::string waitFor(const std::string& text, std::chrono::milliseconds timeout = std::chrono::seconds(20));

private:
    testsupport::TempDir config_;
    testsupport::ChildProcess server_;
};

} // namespace e2e
