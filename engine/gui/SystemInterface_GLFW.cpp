/*
 * Connects the UI library to GLFW. The constructor makes three standard cursors, which the
 * destructor frees. SetMouseCursor maps the library's cursor names onto those cursors for the
 * window given by SetWindow. Clipboard calls go to ClipboardMgr. Until a window is set, cursor and
 * clipboard calls do nothing.
 */
#include "SystemInterface_GLFW.h"

#include <exception>

#include <GLFW/glfw3.h>

#include "platform/ClipboardMgr.h"

SystemInterface_GLFW::SystemInterface_GLFW()
    : cursorPointer(glfwCreateStandardCursor(GLFW_HAND_CURSOR)),
      cursorCross(glfwCreateStandardCursor(GLFW_CROSSHAIR_CURSOR)),
      cursorText(glfwCreateStandardCursor(GLFW_IBEAM_CURSOR))
{
}

SystemInterface_GLFW::~SystemInterface_GLFW()
{
    glfwDestroyCursor(cursorPointer);
    glfwDestroyCursor(cursorCross);
    glfwDestroyCursor(cursorText);
}

double SystemInterface_GLFW::GetElapsedTime()
{
    // Seconds since GLFW started its timer, as a double.
    return glfwGetTime();
}

void SystemInterface_GLFW::SetMouseCursor(const Rml::String& cursor_name)
{
    // Every other name, the empty one included, is the window's default arrow.
    GLFWcursor* cursor = nullptr;
    // "move" and "resize" share the hand cursor with "pointer".
    if (cursor_name == "move" || cursor_name == "pointer" || cursor_name == "resize")
        cursor = cursorPointer;
    else if (cursor_name == "cross")
        cursor = cursorCross;
    else if (cursor_name == "text")
        cursor = cursorText;
    if (window != nullptr)
        glfwSetCursor(window, cursor);
}

void SystemInterface_GLFW::SetClipboardText(const Rml::String& text)
{
    if (window == nullptr)
        return;
    // Exceptions from the clipboard manager stop here and never reach the UI library.
    try {
        ClipboardMgr::instance()->setClipText(text);
    } catch (const std::exception&) {
        // A clipboard that stays busy keeps what it had.
    }
}

void SystemInterface_GLFW::GetClipboardText(Rml::String& text)
{
    if (window == nullptr)
        return;
    try {
        text = ClipboardMgr::instance()->getClipText();
    } catch (const std::exception&) {
        // A failed read leaves the text empty rather than keeping what the caller passed in.
        text.clear();
    }
}

void SystemInterface_GLFW::SetWindow(GLFWwindow* glfwWindow)
{
    window = glfwWindow;
}
