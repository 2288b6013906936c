#pragma once
// The windowing library and every engine window: GLFW start and stop, the primary window from
// the configuration, the window list, the window callbacks, the per-frame message pump,
// destruction of closed windows at frame end, and a few desktop queries.
#include <cstdint>
#include <mutex>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <windows.h>

#include "OsWindowDesc.h"
#include "core/MgrSingleton.h"

class OsWindow;
struct GLFWwindow;

class OsMgr : public MgrSingleton<OsMgr> {
public:
    bool init() override;
    void shutdown() override;
    bool before_init() override;
    bool post_shutdown() override;

    OsWindow* createPrimaryWindow(std::uint32_t width, std::uint32_t height, const std::string& title,
                                  bool initVisible, bool transparent);
    OsWindow* createWindow(const OsWindowDesc& desc);
    // Destroys a window of the list at once (the primary window included, which then is gone).
    void destroyWindow(OsWindow* window);
    // Destroys the windows whose close button was pressed in this frame.
    void destroyPendingWindows();

    OsWindow* getPrimaryWindow() const { return primaryWindow; }
    OsWindow* findWindowByGlfw(GLFWwindow* glfwWindow) const;
    OsWindow* findWindowByHwnd(HWND hwnd) const;
    // The window's position in the list, -1 when it is not there.
    std::int16_t getWindowIndex(OsWindow* window);

    // (0, 0) when the position or the size cannot be read.
    std::pair<std::int32_t, std::int32_t> getMousePositionGlobal() const;
    std::pair<std::int32_t, std::int32_t> getPrimaryMonitorSize() const;
    // The work area (x, y, width, height) of the monitor that holds the point, or of the nearest
    // one; all 0 without a monitor.
    std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t> getMonitorWorkArea(std::int32_t x,
                                                                                          std::int32_t y) const;
    // The primary monitor (x, y, width, height) where it lies in the screen, which may hold
    // several; all 0 without a monitor.
    std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t> getPrimaryMonitorArea() const;
    void swapBuffers();

    // One frame's events: waits for a message unless realtime, then pumps.
    void processEvents(bool realtime);
    void pumpNativeMessages();

private:
    void installCallbacks(GLFWwindow* glfwWindow);
    void addWindow(OsWindow* window);
    void destroyListedWindow(OsWindow* window);
    // A frame drawn from inside a resize, where the frame loop does not run.
    static void drawFrameNow();

    static void onKey(GLFWwindow* glfwWindow, int key, int scancode, int action, int mods);
    static void onChar(GLFWwindow* glfwWindow, unsigned codepoint);
    static void onFocus(GLFWwindow* glfwWindow, int focused);
    static void onCursorEnter(GLFWwindow* glfwWindow, int entered);
    static void onCursorPos(GLFWwindow* glfwWindow, double x, double y);
    static void onMouseButton(GLFWwindow* glfwWindow, int button, int action, int mods);
    static void onScroll(GLFWwindow* glfwWindow, double xOffset, double yOffset);
    static void onWindowSize(GLFWwindow* glfwWindow, int width, int height);
    static void onFramebufferSize(GLFWwindow* glfwWindow, int width, int height);
    static void onContentScale(GLFWwindow* glfwWindow, float xScale, float yScale);
    static void onClose(GLFWwindow* glfwWindow);

    // Why GLFW did not start (no X display, mostly); empty when it did.
    std::string glfwStartFailure;
    std::vector<OsWindow*> pendingDestroy;
    OsWindow* primaryWindow = nullptr;
    std::vector<OsWindow*> windows;
    mutable std::mutex windowsMutex;
};
