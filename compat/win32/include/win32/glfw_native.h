#pragma once
// Native access to GLFW windows: the window-table handle of a GLFW window. Include it next to
// <GLFW/glfw3.h>; windows.h leaves it out so that code without GLFW does not need GLFW.
#include "win32/types.h"

struct GLFWwindow;

HWND glfwGetWin32Window(GLFWwindow* window);
