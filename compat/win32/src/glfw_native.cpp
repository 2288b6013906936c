// The GLFW side of the layer: GLFW windows in the window table, GLFW's connection for
// WaitMessage, and glfwPostEmptyEvent.
//
// GLFW 3.3 wakes its own wait for events through a pipe of its own, which WaitMessage cannot
// see. On Windows the empty event is a message in the thread's queue and ends WaitMessage, so
// this definition takes the library's place in the program and does both.
//
// glfwTerminate is where a program gives up its windows, the last platform call of its
// shutdown. On Windows the clipboard's text outlives the program; on X11 it goes with the
// owner, so the layer hands it to a clipboard manager there first.
#include <dlfcn.h>

#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3.h>
#include <GLFW/glfw3native.h>

#include "glfw_connection.h"
#include "selection_owner.h"
#include "win32/glfw_native.h"
#include "win32/message_wait.h"
#include "window_table.h"

HWND glfwGetWin32Window(GLFWwindow* window)
{
    if (!window)
        return nullptr;
    return win32::handleForXWindow(glfwGetX11Window(window), win32::WindowKind::Glfw);
}

namespace {

using Function = void (*)();

// The library's own definition of a function that this file stands in for.
Function libraryFunction(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" void glfwPostEmptyEvent(void)
{
    win32::wakeMessageWait();
    static const Function library = libraryFunction("glfwPostEmptyEvent");
    if (library)
        library();
}

extern "C" void glfwTerminate(void)
{
    win32::selection::handOverToClipboardManager();
    static const Function library = libraryFunction("glfwTerminate");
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
