#pragma once
// An engine window: one GLFW window with an OpenGL context, its own three flags (valid,
// can-hide, hide-when-no-focus), native styles, the clipboard listener, and the message filter
// that turns clipboard-update and hotkey messages into engine events.
//
// A destroyed window stays behind as an empty shell (not valid, no GLFW window): scripts keep
// plain references to windows, and those must never reach freed memory. GLFW 3.3 has no title
// getter, so the window keeps its title itself.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include <windows.h>

struct GLFWwindow;
struct OsWindowDesc;

class OsWindow {
public:
    OsWindow(const OsWindow&) = delete;
    OsWindow& operator=(const OsWindow&) = delete;

    // Destroys the GLFW window; the shell remains, not valid.
    void destroy();
    bool isValid() const { return valid; }
    // The GLFW window; null once destroyed.
    GLFWwindow* getGlfwWindow() const { return valid ? handle : nullptr; }
    HWND getHwnd() const;
    void makeContextCurrent();

    std::string getTitle() const;
    std::uint32_t getWidth() const;
    std::uint32_t getHeight() const;
    std::pair<std::int32_t, std::int32_t> getPosition() const;
    std::pair<float, float> getScale() const;
    bool isVisible() const;
    bool isFocused() const;
    bool isTopmost() const;
    bool isResizable() const;
    bool isFrameless() const;
    bool isIconified() const;
    bool canHide() const { return can_hide; }
    bool getHideWhenNoFocus() const { return hide_when_no_focus; }

    void setTitle(const std::string& title);
    void setWidth(std::uint32_t width);
    void setHeight(std::uint32_t height);
    void setSize(std::pair<std::int32_t, std::int32_t> size, bool autoScale = true);
    void setPosition(std::pair<std::int32_t, std::int32_t> position);
    void moveToCenter();
    void setSizeLimit(std::int32_t minWidth, std::int32_t minHeight, std::int32_t maxWidth, std::int32_t maxHeight);
    void setVisible(bool visible);
    void show();
    // Hides only while can_hide is set.
    void hide();
    // False iconifies the window.
    void setFocus(bool focus);
    void setTopmost(bool topmost);
    void setResizable(bool resizable);
    void setFrameless(bool frameless);
    void setFocusWhenShow(bool focusWhenShow);
    void setCanHide(bool canHideWindow) { can_hide = canHideWindow; }
    void setHideWhenNoFocus(bool hideWhenNoFocus) { hide_when_no_focus = hideWhenNoFocus; }

    void setTaskbarShow(bool show);
    void setEnableTitleMinMaxMenu(bool minimizeBox, bool maximizeBox, bool systemMenu);
    void setEnableSizebox(bool enable);
    void setClipboardListener(bool listen);

    // True when the message was consumed: a clipboard update or a hotkey became an event.
    bool filterNativeMessage(const MSG& msg);

private:
    friend struct OsWindowDesc;
    OsWindow(GLFWwindow* glfwWindow, std::string windowTitle);

    std::pair<int, int> size() const;
    void keepPlaceWhenShown();
    void setAttribute(int attribute, bool value);
    bool attribute(int attribute) const;

    GLFWwindow* handle;
    bool valid = true;
    bool can_hide = true;
    bool hide_when_no_focus = false;
    std::string title;
    // Where the engine last put the window; none before the first move.
    std::optional<std::pair<std::int32_t, std::int32_t>> placedAt;
};
