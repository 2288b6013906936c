/*
 * Wraps one GLFW window for the engine. After destroy, the getters return neutral values (zero
 * size, origin, scale 1 by 1, false, an empty title), and the setters that check valid do nothing.
 * The last requested position is kept in placedAt so that showing a hidden window can state it
 * again. The Win32 calls read and rewrite the style words of the window's HWND, then ask Windows
 * to redraw the frame. filterNativeMessage receives native messages and turns clipboard updates
 * and hotkeys into engine events through the global managers.
 */
#include "OsWindow.h"

#include <GLFW/glfw3.h>
#include <win32/glfw_native.h>

#include "GlobalEventMgr.h"
#include "GlobalHotkeyMgr_Win32.h"
#include "OsMgr.h"
#include "core/EngineLogger.h"

namespace {

// Keeps size, position and z-order, so the only effect is that Windows re-reads the changed style
// bits and redraws the frame.
constexpr UINT kFrameChangedOnly = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED;

// Sets or clears bits in a style word; e.g. style 0x30 with bits 0x10 stays 0x30 when set and
// becomes 0x20 when cleared.
LONG_PTR withBits(LONG_PTR style, LONG_PTR bits, bool set)
{
    return set ? (style | bits) : (style & ~bits);
}

} // namespace

OsWindow::OsWindow(GLFWwindow* glfwWindow, std::string windowTitle) : handle(glfwWindow), title(std::move(windowTitle))
{
}

void OsWindow::destroy()
{
    // A second destroy is a no-op; nulling handle and clearing valid makes every later accessor
    // see the empty shell.
    if (!valid || handle == nullptr)
        return;
    glfwDestroyWindow(handle);
    handle = nullptr;
    valid = false;
}

HWND OsWindow::getHwnd() const
{
    // Null after destroy, so the Win32 calls that use it never receive a handle to a freed window.
    return valid ? glfwGetWin32Window(handle) : nullptr;
}

void OsWindow::makeContextCurrent()
{
    // On a destroyed window this detaches whatever context is current on the calling thread
    // instead of binding freed memory.
    glfwMakeContextCurrent(valid ? handle : nullptr);
}

std::pair<int, int> OsWindow::size() const
{
    // Screen coordinates; zero by zero once the window is destroyed.
    int width = 0, height = 0;
    if (valid)
        glfwGetWindowSize(handle, &width, &height);
    return {width, height};
}

bool OsWindow::attribute(int glfwAttribute) const
{
    return valid && glfwGetWindowAttrib(handle, glfwAttribute) != 0;
}

void OsWindow::setAttribute(int glfwAttribute, bool value)
{
    if (valid)
        glfwSetWindowAttrib(handle, glfwAttribute, value ? GLFW_TRUE : GLFW_FALSE);
}

std::string OsWindow::getTitle() const
{
    return valid ? title : std::string();
}

std::uint32_t OsWindow::getWidth() const
{
    return static_cast<std::uint32_t>(size().first);
}

std::uint32_t OsWindow::getHeight() const
{
    return static_cast<std::uint32_t>(size().second);
}

std::pair<std::int32_t, std::int32_t> OsWindow::getPosition() const
{
    int x = 0, y = 0;
    if (valid)
        glfwGetWindowPos(handle, &x, &y);
    return {x, y};
}

std::pair<float, float> OsWindow::getScale() const
{
    // Defaults of 1 keep callers that multiply by the scale from changing sizes when the window is
    // gone.
    float x = 1.0f, y = 1.0f;
    if (valid)
        glfwGetWindowContentScale(handle, &x, &y);
    return {x, y};
}

bool OsWindow::isVisible() const
{
    return valid && glfwGetWindowAttrib(handle, GLFW_VISIBLE) == 1;
}

bool OsWindow::isFocused() const
{
    return valid && glfwGetWindowAttrib(handle, GLFW_FOCUSED) == 1;
}

bool OsWindow::isTopmost() const
{
    return valid && glfwGetWindowAttrib(handle, GLFW_FLOATING) == 1;
}

bool OsWindow::isResizable() const
{
    return attribute(GLFW_RESIZABLE);
}

bool OsWindow::isFrameless() const
{
    // The inverse of GLFW's DECORATED attribute, matching setFrameless.
    return valid && glfwGetWindowAttrib(handle, GLFW_DECORATED) == 0;
}

bool OsWindow::isIconified() const
{
    return attribute(GLFW_ICONIFIED);
}

void OsWindow::setTitle(const std::string& newTitle)
{
    if (!valid)
        return;
    // The copy is updated first because getTitle reads it rather than asking GLFW.
    title = newTitle;
    glfwSetWindowTitle(handle, title.c_str());
}

void OsWindow::setWidth(std::uint32_t width)
{
    // Only the width changes: a 300x200 window given setWidth(400) becomes 400x200.
    if (valid)
        glfwSetWindowSize(handle, static_cast<int>(width), size().second);
}

void OsWindow::setHeight(std::uint32_t height)
{
    if (valid)
        glfwSetWindowSize(handle, size().first, static_cast<int>(height));
}

void OsWindow::setSize(std::pair<std::int32_t, std::int32_t> newSize, bool autoScale)
{
    EngineLogger::instance()->info("OsWindow::setSize w-{} h-{} autoScale-{}", newSize.first, newSize.second,
                                   autoScale);
    if (!valid)
        return;
    float scaleX = 1.0f, scaleY = 1.0f;
    // With autoScale the requested size is multiplied by the content scale: 300x200 at scale 1.5
    // asks GLFW for 450x300, and the float product is truncated.
    if (autoScale)
        glfwGetWindowContentScale(handle, &scaleX, &scaleY);
    glfwSetWindowSize(handle, static_cast<int>(static_cast<float>(newSize.first) * scaleX),
                      static_cast<int>(static_cast<float>(newSize.second) * scaleY));
}

void OsWindow::setPosition(std::pair<std::int32_t, std::int32_t> position)
{
    if (!valid)
        return;
    // Recorded before GLFW moves the window, so keepPlaceWhenShown has it even if the move is
    // still pending.
    placedAt = position;
    glfwSetWindowPos(handle, position.first, position.second);
}

// On the primary monitor where it lies: the middle of a screen of several monitors may fall
// between two of them.
void OsWindow::moveToCenter()
{
    // e.g. a 1920x1080 primary monitor at 0,0 and a 300x300 window give 960-150, 540-150 = 810,
    // 390; going through setPosition also records it in placedAt.
    const auto [monitorX, monitorY, monitorWidth, monitorHeight] = OsMgr::instance()->getPrimaryMonitorArea();
    const auto [width, height] = size();
    setPosition({monitorX + monitorWidth / 2 - width / 2, monitorY + monitorHeight / 2 - height / 2});
}

void OsWindow::setSizeLimit(std::int32_t minWidth, std::int32_t minHeight, std::int32_t maxWidth,
                            std::int32_t maxHeight)
{
    if (valid)
        glfwSetWindowSizeLimits(handle, minWidth, minHeight, maxWidth, maxHeight);
}

void OsWindow::setVisible(bool visible)
{
    if (!valid)
        return;
    // Hiding needs no placement fix, so it returns before the show path.
    if (!visible) {
        glfwHideWindow(handle);
        return;
    }
    // Only a hidden window has its place stated again; showing one that is already visible leaves
    // it where it is.
    if (!isVisible())
        keepPlaceWhenShown();
    glfwShowWindow(handle);
}

// A window manager places a window it shows where it likes unless the window says where it
// goes; GLFW drops that word whenever the window's size or resizability changes, so it is
// said again right before the window is shown. The place is the one last asked for: under a
// window manager a move is a request that it may not have carried out yet.
void OsWindow::keepPlaceWhenShown()
{
    // Before any setPosition call, the current position is used.
    const auto [x, y] = placedAt.value_or(getPosition());
    // SWP_NOACTIVATE keeps the move from taking focus, leaving focus on show to
    // GLFW_FOCUS_ON_SHOW.
    SetWindowPos(getHwnd(), nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void OsWindow::show()
{
    setVisible(true);
}

void OsWindow::hide()
{
    // With can_hide off, hide() does nothing, but setVisible(false) still hides the window.
    if (can_hide)
        setVisible(false);
}

void OsWindow::setFocus(bool focus)
{
    if (!valid)
        return;
    if (focus)
        glfwFocusWindow(handle);
    else
        glfwIconifyWindow(handle);
}

void OsWindow::setTopmost(bool topmost)
{
    setAttribute(GLFW_FLOATING, topmost);
}

void OsWindow::setResizable(bool resizable)
{
    setAttribute(GLFW_RESIZABLE, resizable);
}

void OsWindow::setFrameless(bool frameless)
{
    setAttribute(GLFW_DECORATED, !frameless);
}

void OsWindow::setFocusWhenShow(bool focusWhenShow)
{
    setAttribute(GLFW_FOCUS_ON_SHOW, focusWhenShow);
}

void OsWindow::setTaskbarShow(bool show)
{
    const HWND hwnd = getHwnd();
    LONG_PTR exStyle = GetWindowLongPtrW(hwnd, GWL_EXSTYLE);
    // Leaving the taskbar makes it a non-activating tool window; returning clears both bits and
    // sets WS_EX_APPWINDOW. All three bits are written each time, so toggling either way leaves a
    // consistent set.
    exStyle = withBits(exStyle, WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, !show);
    exStyle = withBits(exStyle, WS_EX_APPWINDOW, show);
    SetWindowLongPtrW(hwnd, GWL_EXSTYLE, exStyle);
}

void OsWindow::setEnableTitleMinMaxMenu(bool minimizeBox, bool maximizeBox, bool systemMenu)
{
    const HWND hwnd = getHwnd();
    LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    style = withBits(style, WS_MINIMIZEBOX, minimizeBox);
    style = withBits(style, WS_MAXIMIZEBOX, maximizeBox);
    style = withBits(style, WS_SYSMENU, systemMenu);
    SetWindowLongPtrW(hwnd, GWL_STYLE, style);
    // The caption-button and system-menu bits take effect only after this frame-changed call.
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, kFrameChangedOnly);
}

void OsWindow::setEnableSizebox(bool enable)
{
    const HWND hwnd = getHwnd();
    LONG_PTR style = GetWindowLongPtrW(hwnd, GWL_STYLE);
    // Only when enabling are the DWM attributes set, among them a corner preference that asks DWM
    // not to round the corners.
    if (enable) {
        const DWORD ncRenderingDisabled = 0;
        const DWORD useWindowStyle = DWMNCRP_USEWINDOWSTYLE;
        const DWORD doNotRound = DWMWCP_DONOTROUND;
        DwmSetWindowAttribute(hwnd, DWMWA_NCRENDERING_ENABLED, &ncRenderingDisabled, sizeof ncRenderingDisabled);
        DwmSetWindowAttribute(hwnd, DWMWA_NCRENDERING_POLICY, &useWindowStyle, sizeof useWindowStyle);
        DwmSetWindowAttribute(hwnd, DWMWA_WINDOW_CORNER_PREFERENCE, &doNotRound, sizeof doNotRound);
    }
    // Adds or removes WS_THICKFRAME; the following SetWindowPos applies it.
    SetWindowLongPtrW(hwnd, GWL_STYLE, withBits(style, WS_THICKFRAME, enable));
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, kFrameChangedOnly);
}

void OsWindow::setClipboardListener(bool listen)
{
    // While registered, the window receives WM_CLIPBOARDUPDATE, which filterNativeMessage turns
    // into a ClipboardEvent.
    if (listen)
        AddClipboardFormatListener(getHwnd());
    else
        RemoveClipboardFormatListener(getHwnd());
}

bool OsWindow::filterNativeMessage(const MSG& msg)
{
    if (!valid)
        return false;
    const HWND hwnd = getHwnd();
    // The window's index in OsMgr tags each event with its source window.
    const std::int16_t index = OsMgr::instance()->getWindowIndex(this);
    // Clipboard updates are consumed whichever window the message names.
    if (msg.message == WM_CLIPBOARDUPDATE) {
        ClipboardEvent event(index);
        EngineLogger::instance()->debug("on_clipboard_event");
        GlobalEventMgr::instance()->dispatch(&event);
        return true;
    }
    if (msg.message == WM_HOTKEY) {
        // A hotkey addressed to another window is reported as consumed, but nothing is dispatched
        // here.
        if (msg.hwnd != hwnd)
            return true;
        // wParam carries the hotkey id; only its low 32 bits are kept. The event then goes to the
        // hotkey manager first and the global event manager second.
        GlobalHotkeyEvent event(index, static_cast<std::uint32_t>(msg.wParam & 0xFFFFFFFFu));
        EngineLogger::instance()->debug("on_hotkey_event: id={}", event.id);
        GlobalHotkeyMgr_Win32::instance()->dispatch(&event);
        GlobalEventMgr::instance()->dispatch(&event);
        return true;
    }
    // Any other message goes back to the caller unhandled.
    return false;
}
