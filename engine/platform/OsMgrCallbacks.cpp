// The eleven GLFW callbacks of every engine window, in the order they are installed. Each first
// finds the engine window of the GLFW window (null when it is none of ours).
#include <GLFW/glfw3.h>

#include "OsMgr.h"
#include "OsWindow.h"
#include "core/BaseApp.h"
#include "core/EngineLogger.h"
#include "gui/GuiSystemMgr.h"
#include "render/RendererServerMgr.h"
#include "scripting/ClientScriptMgr.h"

void OsMgr::installCallbacks(GLFWwindow* glfwWindow)
{
    glfwSetKeyCallback(glfwWindow, onKey);
    glfwSetCharCallback(glfwWindow, onChar);
    glfwSetWindowFocusCallback(glfwWindow, onFocus);
    glfwSetCursorEnterCallback(glfwWindow, onCursorEnter);
    glfwSetCursorPosCallback(glfwWindow, onCursorPos);
    glfwSetMouseButtonCallback(glfwWindow, onMouseButton);
    glfwSetScrollCallback(glfwWindow, onScroll);
    glfwSetWindowSizeCallback(glfwWindow, onWindowSize);
    glfwSetFramebufferSizeCallback(glfwWindow, onFramebufferSize);
    glfwSetWindowContentScaleCallback(glfwWindow, onContentScale);
    glfwSetWindowCloseCallback(glfwWindow, onClose);
}

void OsMgr::drawFrameNow()
{
    if (instance()->primaryWindow == nullptr)
        return;
    BaseApp* app = BaseApp::instance();
    app->update(0.0f);
    RendererServerMgr::instance()->beginFrame();
    app->render();
    RendererServerMgr::instance()->endFrame();
}

void OsMgr::onKey(GLFWwindow* glfwWindow, int key, int scancode, int action, int mods)
{
    ClientScriptMgr::instance()->on_key_event(instance()->findWindowByGlfw(glfwWindow), key, scancode, action, mods);
    GuiSystemMgr::instance()->onKey(glfwWindow, key, scancode, action, mods);
}

void OsMgr::onChar(GLFWwindow* glfwWindow, unsigned codepoint)
{
    ClientScriptMgr::instance()->on_char_event(instance()->findWindowByGlfw(glfwWindow), codepoint);
    GuiSystemMgr::instance()->onChar(glfwWindow, codepoint);
}

void OsMgr::onFocus(GLFWwindow* glfwWindow, int focused)
{
    OsWindow* window = instance()->findWindowByGlfw(glfwWindow);
    // The script may handle the focus change itself.
    if (ClientScriptMgr::instance()->on_window_focus_event(window, focused != 0))
        return;
    if (window != nullptr && !focused && window->canHide() && window->getHideWhenNoFocus())
        window->setVisible(false);
}

void OsMgr::onCursorEnter(GLFWwindow* glfwWindow, int entered)
{
    GuiSystemMgr::instance()->onCursorEnter(glfwWindow, entered);
}

void OsMgr::onCursorPos(GLFWwindow* glfwWindow, double x, double y)
{
    GuiSystemMgr::instance()->onCursorPos(glfwWindow, x, y);
}

void OsMgr::onMouseButton(GLFWwindow* glfwWindow, int button, int action, int mods)
{
    GuiSystemMgr::instance()->onMouseButton(glfwWindow, button, action, mods);
}

void OsMgr::onScroll(GLFWwindow* glfwWindow, double xOffset, double yOffset)
{
    GuiSystemMgr::instance()->onScroll(glfwWindow, xOffset, yOffset);
}

void OsMgr::onWindowSize(GLFWwindow* glfwWindow, int width, int height)
{
    ClientScriptMgr::instance()->on_window_size_event(instance()->findWindowByGlfw(glfwWindow), width, height);
    GuiSystemMgr::instance()->onFramebufferSize(glfwWindow, width, height);
    OsWindow* primary = instance()->primaryWindow;
    if (primary == nullptr)
        return;
    primary->makeContextCurrent();
    glfwSwapInterval(0);
    drawFrameNow();
}

void OsMgr::onFramebufferSize(GLFWwindow* glfwWindow, int width, int height)
{
    OsWindow* primary = instance()->primaryWindow;
    if (primary != nullptr)
        primary->makeContextCurrent();
    ClientScriptMgr::instance()->on_window_size_event(instance()->findWindowByGlfw(glfwWindow), width, height);
    GuiSystemMgr::instance()->onFramebufferSize(glfwWindow, width, height);
    if (primary == nullptr)
        return;
    glfwSwapInterval(1);
    drawFrameNow();
}

void OsMgr::onContentScale(GLFWwindow* glfwWindow, float xScale, float yScale)
{
    GuiSystemMgr::instance()->onContentScale(glfwWindow, xScale, yScale);
}

void OsMgr::onClose(GLFWwindow* glfwWindow)
{
    EngineLogger::instance()->debug("WindowCloseCallback");
    OsMgr* manager = instance();
    OsWindow* window = manager->findWindowByGlfw(glfwWindow);
    ClientScriptMgr::instance()->on_window_close_event(window);
    if (window != nullptr)
        manager->pendingDestroy.push_back(window);
}
