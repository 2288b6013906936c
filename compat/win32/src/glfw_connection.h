#pragma once
// GLFW's own X connection: WaitMessage watches it next to ours; null before glfwInit.
#include <X11/Xlib.h>

namespace win32 {

Display* glfwConnection();

// Waits until the server has carried out what GLFW asked on its connection, so that our
// connection sees GLFW's latest changes to its windows.
void syncGlfwConnection();

} // namespace win32
