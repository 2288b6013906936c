#pragma once
// The UI library's view of the system: the GLFW clock, the window's cursor shapes and the
// clipboard. The clipboard goes through ClipboardMgr, not GLFW: the engine serves the X11
// clipboard selection on the main thread, where GLFW's own reads would wait for themselves.
#include <RmlUi/Core/SystemInterface.h>

struct GLFWcursor;
struct GLFWwindow;

class SystemInterface_GLFW : public Rml::SystemInterface {
public:
    // Makes the three cursors: GLFW must be running.
    SystemInterface_GLFW();
    ~SystemInterface_GLFW() override;
    SystemInterface_GLFW(const SystemInterface_GLFW&) = delete;
    SystemInterface_GLFW& operator=(const SystemInterface_GLFW&) = delete;

    double GetElapsedTime() override;
    void SetMouseCursor(const Rml::String& cursor_name) override;
    void SetClipboardText(const Rml::String& text) override;
    void GetClipboardText(Rml::String& text) override;

    void SetWindow(GLFWwindow* glfwWindow);

private:
    GLFWwindow* window = nullptr;
    GLFWcursor* cursorPointer = nullptr;
    GLFWcursor* cursorCross = nullptr;
    GLFWcursor* cursorText = nullptr;
};
