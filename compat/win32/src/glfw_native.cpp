// The GLFW side of the layer: GLFW windows in the window table, GLFW's connection for
// WaitMessage, and glfwPostEmptyEvent.
//
// GLFW 3.3 wakes its own wait for events through a pipe of its own, which WaitMessage cannot
// see. On Windows the empty event is a message in the thread's queue and ends WaitMessage, so
// this definition takes the library's place in the program and does both.
#include <dlfcn.h>

#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3.h>
#include <GLFW/glfw3native.h>

#include "glfw_connection.h"
#include "win32/glfw_native.h"
#include "win32/message_wait.h"
#include "window_table.h"

HWND glfwGetWin32Window(GLFWwindow* window)
{
    if (!window)
        return nullptr;
    return win32::handleForXWindow(glfwGetX11Window(window), win32::WindowKind::Glfw);
}

extern "C" void glfwPostEmptyEvent(void)
{
    win32::wakeMessageWait();
    using PostEmptyEvent = void (*)();
    static const auto library = reinterpret_cast<PostEmptyEvent>(dlsym(RTLD_NEXT, "glfwPostEmptyEvent"));
    if (library)
        library();
}

namespace win32 {

Display* glfwConnection()
{
    return glfwGetX11Display();
}

void syncGlfwConnection()
{
    if (Display* display = glfwGetX11Display())
        XSync(display, False);
}

} // namespace win32
