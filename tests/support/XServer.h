#pragma once
// A private X server for one test binary: a fresh Xvfb on a free display number (so no stale
// window-manager property from an earlier run can break GLFW), optionally managed by openbox.
// The constructor exports DISPLAY; the destructor stops both processes.
#include <memory>
#include <string>

#include "ChildProcess.h"

namespace testsupport {

struct XServerOptions {
    std::string screen = "1920x1080x24";
    bool windowManager = false;
};

class XServer {
public:
    explicit XServer(XServerOptions options = {});
    ~XServer();
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    const std::string& display() const { return display_; }
    // True while the server still answers a connection.
    bool alive() const;

private:
    void startWindowManager();

    std::unique_ptr<ChildProcess> xvfb_;
    std::unique_ptr<ChildProcess> windowManager_;
    std::string display_;
};

// The server of the running test binary (set by the display test main), or null.
XServer* currentXServer();

} // namespace testsupport
