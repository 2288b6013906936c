// hook_post_event over XTest: one fake key event per posted event, on the library's own
// connection.
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include "uiohook.h"

namespace {

std::mutex connectionMutex;
Display* connection = nullptr;

std::mutex loggerMutex;
uiohook_logger_proc logger = nullptr;

void report(unsigned level, const std::string& message)
{
    uiohook_logger_proc proc = nullptr;
    {
        std::lock_guard lock(loggerMutex);
        proc = logger;
    }
    if (proc != nullptr)
        proc(level, message.c_str());
    else
        std::fprintf(stderr, "uiohook: %s\n", message.c_str());
}

std::optional<KeySym> keysymOf(std::uint16_t keycode)
{
    switch (keycode) {
    case UIOHOOK_KEY_SHIFT_L:
        return XK_Shift_L;
    case UIOHOOK_KEY_INSERT:
        return XK_Insert;
    default:
        return std::nullopt;
    }
}

// The connection, opened on first use; a failure is reported and tried again next time.
Display* openConnection(std::string& failure, int& status)
{
    if (connection != nullptr)
        return connection;
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        failure = "cannot open the X display";
        status = UIOHOOK_ERROR_X_OPEN_DISPLAY;
        return nullptr;
    }
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor)) {
        XCloseDisplay(display);
        failure = "the X server has no XTest extension";
        status = UIOHOOK_ERROR_XTEST_MISSING;
        return nullptr;
    }
    connection = display;
    return connection;
}

int sendKey(const uiohook_event& event, std::string& failure)
{
    const bool press = event.type == UIOHOOK_KEY_PRESSED;
    if (!press && event.type != UIOHOOK_KEY_RELEASED) {
        failure = "unsupported event type " + std::to_string(event.type);
        return UIOHOOK_ERROR_EVENT_TYPE;
    }
    const std::optional<KeySym> keysym = keysymOf(event.keyboard.keycode);
    if (!keysym) {
        failure = "no key for key code " + std::to_string(event.keyboard.keycode);
        return UIOHOOK_ERROR_KEY_CODE;
    }
    std::lock_guard lock(connectionMutex);
    int status = UIOHOOK_SUCCESS;
    Display* display = openConnection(failure, status);
    if (display == nullptr)
        return status;
    const KeyCode keycode = XKeysymToKeycode(display, *keysym);
    if (keycode == 0) {
        failure = std::string("no keycode for keysym ") + XKeysymToString(*keysym);
        return UIOHOOK_ERROR_KEY_CODE;
    }
    XTestFakeKeyEvent(display, keycode, press ? True : False, CurrentTime);
    XFlush(display);
    return UIOHOOK_SUCCESS;
}

} // namespace

int hook_post_event(const uiohook_event* event)
{
    if (event == nullptr)
        return UIOHOOK_ERROR_EVENT_TYPE;
    std::string failure;
    const int status = sendKey(*event, failure);
    // Reported outside the connection lock: a logger may post events itself.
    if (status != UIOHOOK_SUCCESS)
        report(UIOHOOK_LOG_ERROR, failure);
    return status;
}

void hook_set_logger_proc(uiohook_logger_proc proc)
{
    std::lock_guard lock(loggerMutex);
    logger = proc;
}
