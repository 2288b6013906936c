// The program after the user has closed its primary window: the window goes at the frame's end,
// and the later shutdown finds the graphics context gone with it.
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ChildProcess.h"
#include "TempDir.h"

// After gtest: Xlib's Bool macro would break its headers.
#include <X11/Xlib.h>

namespace {

using namespace std::chrono_literals;

const std::string title = "window close";

// The window manager's close asks the program politely, as the title bar's button does. Asked
// for, as a task bar asks, rather than typed: Alt+F4 typed right after the window came up
// sometimes reached the program instead of the manager.
void askWindowManagerToClose(Window window)
{
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_CLOSE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = CurrentTime;
    event.xclient.data.l[1] = 2; // from a pager or task bar
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XCloseDisplay(display);
}

bool windowExists()
{
    return testsupport::runCommand({"xdotool", "search", "--name", title}) == 0;
}

TEST(WindowClose, AClosedPrimaryWindowLeavesAShutdownThatEndsWithCodeZero)
{
    testsupport::TempDir dir;
    dir.write("close/init.lua", "return {\n"
                                "    load_config = function() return { guard_id = os.getenv('CLOSE_TEST_GUARD') } end,\n"
                                "    init = function() print('[ready]') end,\n"
                                "    update = function(dt) end,\n"
                                "    shutdown = function() end,\n"
                                "    on_keyboard_hook = function(key, action) return false end,\n"
                                "}\n");
    dir.write("config/config.toml", "[app]\nwidth = 300\nheight = 200\ntitle = \"" + title +
                                        "\"\ninit_visible = true\n[script]\nentry = \"close/init.lua\"\n");
    testsupport::ChildOptions options;
    options.captureOutput = true;
    options.workingDir = dir.path().string();
    options.env = {{"LANG", "C.UTF-8"}, {"CLOSE_TEST_GUARD", "window-close-" + std::to_string(::getpid())}};
    testsupport::ChildProcess program({MORROWPAD_PROGRAM}, options);
    ASSERT_TRUE(program.waitForOutput("[ready]", 60s)) << program.output();

    // On screen: under a window manager a window shows only once the manager has taken it on.
    std::string window;
    ASSERT_EQ(testsupport::runCommand(
                  {"timeout", "60", "xdotool", "search", "--sync", "--onlyvisible", "--name", title}, &window),
              0)
        << program.output();
    askWindowManagerToClose(std::stoul(window.substr(0, window.find('\n'))));
    ASSERT_TRUE(program.waitForOutput("WindowCloseCallback", 30s)) << program.output();
    for (int i = 0; i < 100 && windowExists(); ++i)
        std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(windowExists());

    program.signal(SIGTERM);
    const int status = program.wait(30s).value_or(-1);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << program.output();
    EXPECT_NE(program.output().find("[RenderServerMgr] Shutdown render server successfully!"), std::string::npos)
        << program.output();
    EXPECT_NE(program.output().find("[App] [main] Quit with code: 0"), std::string::npos) << program.output();
}

} // namespace
