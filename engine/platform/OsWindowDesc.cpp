/*
 * Builds an OsWindow from a description. GLFW hints are set, the window is made hidden and given
 * the shared icon, it is placed, and only then is it shown if asked. As a result it never appears
 * at a default place first.
 */
#include "OsWindowDesc.h"

#include <GLFW/glfw3.h>

#include "OsWindow.h"
#include "WindowIconImage.h"

namespace {

void setWindowIcon(GLFWwindow* window)
{
    const WindowIconImage icon = takeWindowIcon();
    // A PNG that failed to decode leaves the icon untouched.
    if (!icon.pixels)
        return;
    GLFWimage image{icon.width, icon.height, icon.pixels.get()};
    glfwSetWindowIcon(window, 1, &image);
}

} // namespace

OsWindow* OsWindowDesc::create() const
{
    glfwWindowHint(GLFW_VISIBLE, GLFW_FALSE);
    glfwWindowHint(GLFW_DECORATED, frameless ? GLFW_FALSE : GLFW_TRUE);
    glfwWindowHint(GLFW_TRANSPARENT_FRAMEBUFFER, transparent ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_FOCUS_ON_SHOW, focusOnShow ? GLFW_TRUE : GLFW_FALSE);
    glfwWindowHint(GLFW_SCALE_TO_MONITOR, autoScale ? GLFW_TRUE : GLFW_FALSE);
    GLFWwindow* handle = glfwCreateWindow(static_cast<int>(width), static_cast<int>(height), title.c_str(), nullptr,
                                          nullptr);
    if (handle == nullptr)
        return nullptr;
    setWindowIcon(handle);
    auto* window = new OsWindow(handle, title);
    if (initCenter)
        window->moveToCenter();
    else
        window->setPosition({static_cast<std::int32_t>(x), static_cast<std::int32_t>(y)});
    // On this still-hidden window, setVisible(true) goes through keepPlaceWhenShown and states the
    // place just set once more.
    window->setVisible(initVisible);
    return window;
}
