#include "OsMgr.h"

#include <algorithm>

#include <GLFW/glfw3.h>

#include "OsWindow.h"
#include "WindowIconImage.h"
#include "core/ConfigMgr.h"
#include "core/EngineLogger.h"
#include "core/ExitReport.h"
#include "gui/GuiSystemMgr.h"

namespace {

// GLFW's description of its latest error, or fallback.
std::string lastGlfwError(const char* fallback)
{
    const char* description = nullptr;
    glfwGetError(&description);
    return description != nullptr ? description : fallback;
}

} // namespace

bool OsMgr::before_init()
{
    if (glfwInit() != GLFW_TRUE)
        glfwStartFailure = lastGlfwError("the window system did not start");
    // The primary window's icon decodes while the configuration and the scripts start.
    beginDecodingWindowIcon();
    glfwWindowHint(GLFW_CONTEXT_VERSION_MAJOR, 3);
    glfwWindowHint(GLFW_CONTEXT_VERSION_MINOR, 3);
    glfwWindowHint(GLFW_OPENGL_FORWARD_COMPAT, GLFW_FALSE);
    glfwWindowHint(GLFW_OPENGL_PROFILE, GLFW_OPENGL_CORE_PROFILE);
    return true;
}

bool OsMgr::init()
{
    const ConfigMgr* config = ConfigMgr::instance();
    createPrimaryWindow(static_cast<std::uint32_t>(config->get_app_width()),
                        static_cast<std::uint32_t>(config->get_app_height()), config->get_app_title(),
                        config->get_app_init_visible(), config->get_app_init_transparent());
    if (primaryWindow == nullptr) {
        EngineLogger::instance()->error("[OsMgr] [init] failed!");
        ExitReport::instance()->startFailed(
            glfwStartFailure.empty()
                ? "cannot open its window (" + lastGlfwError("no reason given") + "). The log above says more."
                : "cannot reach an X display (" + glfwStartFailure
                      + "). Start it inside an X11 session, where DISPLAY names the display.");
        return false;
    }
    EngineLogger::instance()->info("[OsMgr] [init] successfully!");
    return true;
}

void OsMgr::shutdown()
{
    if (primaryWindow == nullptr)
        return;
    destroyListedWindow(primaryWindow);
    EngineLogger::instance()->info("[OsMgr] [shutdown] Destroy primary window finished!");
}

bool OsMgr::post_shutdown()
{
    glfwTerminate();
    EngineLogger::instance()->info("[OsMgr] [PostShutdown] glfw terminated!");
    return true;
}

OsWindow* OsMgr::createPrimaryWindow(std::uint32_t width, std::uint32_t height, const std::string& title,
                                     bool initVisible, bool transparent)
{
    OsWindowDesc desc;
    desc.title = title;
    desc.width = width;
    desc.height = height;
    desc.initVisible = initVisible;
    desc.transparent = transparent;
    primaryWindow = createWindow(desc);
    if (primaryWindow != nullptr) {
        primaryWindow->makeContextCurrent();
        EngineLogger::instance()->info("[OsMgr] Create primary window finished!");
        primaryWindow->makeContextCurrent();
        glfwSwapInterval(ConfigMgr::instance()->get_app_vsync() ? 1 : 0);
    }
    return primaryWindow;
}

OsWindow* OsMgr::createWindow(const OsWindowDesc& desc)
{
    OsWindow* window = desc.create();
    if (window == nullptr)
        return nullptr;
    installCallbacks(window->getGlfwWindow());
    addWindow(window);
    return window;
}

void OsMgr::addWindow(OsWindow* window)
{
    std::lock_guard lock(windowsMutex);
    windows.push_back(window);
}

void OsMgr::destroyListedWindow(OsWindow* window)
{
    {
        std::lock_guard lock(windowsMutex);
        if (std::erase(windows, window) == 0)
            return;
    }
    window->destroy();
    if (window == primaryWindow)
        primaryWindow = nullptr;
}

void OsMgr::destroyWindow(OsWindow* window)
{
    destroyListedWindow(window);
}

void OsMgr::destroyPendingWindows()
{
    const std::vector<OsWindow*> queued = std::exchange(pendingDestroy, {});
    for (OsWindow* window : queued)
        destroyListedWindow(window);
}

OsWindow* OsMgr::findWindowByGlfw(GLFWwindow* glfwWindow) const
{
    std::lock_guard lock(windowsMutex);
    const auto it = std::ranges::find_if(
        windows, [glfwWindow](OsWindow* window) { return window->getGlfwWindow() == glfwWindow; });
    return it == windows.end() ? nullptr : *it;
}

OsWindow* OsMgr::findWindowByHwnd(HWND hwnd) const
{
    std::lock_guard lock(windowsMutex);
    const auto it = std::ranges::find_if(windows, [hwnd](OsWindow* window) { return window->getHwnd() == hwnd; });
    return it == windows.end() ? nullptr : *it;
}

std::int16_t OsMgr::getWindowIndex(OsWindow* window)
{
    std::lock_guard lock(windowsMutex);
    const auto it = std::ranges::find(windows, window);
    return it == windows.end() ? -1 : static_cast<std::int16_t>(it - windows.begin());
}

std::pair<std::int32_t, std::int32_t> OsMgr::getMousePositionGlobal() const
{
    POINT point{};
    if (!GetCursorPos(&point))
        return {0, 0};
    return {point.x, point.y};
}

std::pair<std::int32_t, std::int32_t> OsMgr::getPrimaryMonitorSize() const
{
    GLFWmonitor* monitor = glfwGetPrimaryMonitor();
    const GLFWvidmode* mode = monitor != nullptr ? glfwGetVideoMode(monitor) : nullptr;
    if (mode == nullptr)
        return {0, 0};
    return {mode->width, mode->height};
}

std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t> OsMgr::getMonitorWorkArea(std::int32_t x,
                                                                                             std::int32_t y) const
{
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(MonitorFromPoint({x, y}, MONITOR_DEFAULTTONEAREST), &info))
        return {0, 0, 0, 0};
    const RECT& area = info.rcWork;
    return {area.left, area.top, area.right - area.left, area.bottom - area.top};
}

std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t> OsMgr::getPrimaryMonitorArea() const
{
    RECT primary{};
    EnumDisplayMonitors(
        nullptr, nullptr,
        [](HMONITOR monitor, HDC, LPRECT, LPARAM found) -> BOOL {
            MONITORINFO info{};
            info.cbSize = sizeof info;
            if (!GetMonitorInfoW(monitor, &info) || !(info.dwFlags & MONITORINFOF_PRIMARY))
                return TRUE;
            *reinterpret_cast<RECT*>(found) = info.rcMonitor;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&primary));
    return {primary.left, primary.top, primary.right - primary.left, primary.bottom - primary.top};
}

void OsMgr::swapBuffers()
{
    if (primaryWindow != nullptr && primaryWindow->getGlfwWindow() != nullptr)
        glfwSwapBuffers(primaryWindow->getGlfwWindow());
}

void OsMgr::processEvents(bool realtime)
{
    GuiSystemMgr::instance()->beginProcessEvents();
    if (!realtime)
        WaitMessage();
    pumpNativeMessages();
    glfwPollEvents();
    GuiSystemMgr::instance()->endProcessEvents();
}

void OsMgr::pumpNativeMessages()
{
    // A handler may create or destroy windows: walk the list as it was, skipping windows gone
    // meanwhile; windows made during the walk are pumped from the next frame on.
    std::vector<OsWindow*> snapshot;
    {
        std::lock_guard lock(windowsMutex);
        snapshot = windows;
    }
    for (OsWindow* window : snapshot) {
        if (getWindowIndex(window) < 0)
            continue;
        const HWND hwnd = window->getHwnd();
        MSG msg;
        while (PeekMessageW(&msg, hwnd, 0, 0, PM_REMOVE)) {
            if (window->filterNativeMessage(msg))
                continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
}
