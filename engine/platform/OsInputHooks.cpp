#include "platform/OsInputHooks.h"

#include "core/EngineLogger.h"
#include "platform/GlfwMgr.h"
#include "platform/OsMgr.h"
#include "platform/OsPlatform_win32.h"
#include "platform/OsWindow.h"
#include "scripting/LuaScriptMgr.h"

namespace {

HHOOK keyboardHookHandle = nullptr;
HHOOK mouseHookHandle = nullptr;
HHOOK wndProcHookHandle = nullptr;

// Each WM_INPUT is read into this one record: the header and a mouse or keyboard event.
RAWINPUT rawInputRecord{};
static_assert(sizeof(RAWINPUTHEADER) == 24 && sizeof(RAWINPUT) == 48);

struct HookKind {
    int id;
    HOOKPROC procedure;
    HHOOK& handle;
    const char* installed;
    const char* failed;
    const char* removed;
};

HookKind hookKind(OsHookKind kind)
{
    switch (kind) {
    case OsHookKind::Keyboard:
        return {WH_KEYBOARD_LL, keyboardHookProc, keyboardHookHandle, "[OsMgr] successfully enabled keyboard hook!",
                "[OsMgr] Failed to enabled keyboard hook!", "[OsMgr] successfully removed keyboard hook!"};
    case OsHookKind::Mouse:
        return {WH_MOUSE_LL, mouseHookProc, mouseHookHandle, "[OsMgr] successfully enabled mouse hook!",
                "[OsMgr] Failed to enabled mouse hook!", "[OsMgr] successfully removed mouse hook!"};
    case OsHookKind::WndProc:
        break;
    }
    return {WH_CALLWNDPROC, wndProcHookProc, wndProcHookHandle, "[OsMgr] successfully enabled wndproc hook!",
            "[OsMgr] Failed to enabled wndproc hook!", "[OsMgr] successfully removed wndproc hook!"};
}

OsWindow* primaryWindow()
{
    return OsMgr::instance()->getPrimaryWindow();
}

void logKeyboardHookStall(DWORD stalledMs)
{
    EngineLogger::instance()->warn("[OsMgr] keyboard hook stalled for {} ms: keys went on to the focused program",
                                   stalledMs);
}

} // namespace

void installHook(OsHookKind kind, bool& installed)
{
    HookKind hook = hookKind(kind);
    if (hook.handle)
        return;
    // The low-level hooks are global; the window-procedure hook watches this thread only.
    const DWORD thread = kind == OsHookKind::WndProc ? GetCurrentThreadId() : 0;
    if (kind == OsHookKind::Keyboard)
        win32::setKeyboardHookStallHandler(logKeyboardHookStall);
    hook.handle = SetWindowsHookExW(hook.id, hook.procedure, nullptr, thread);
    installed = hook.handle != nullptr;
    if (installed)
        EngineLogger::instance()->debug("{}", hook.installed);
    else
        EngineLogger::instance()->error("{}", hook.failed);
}

void removeHook(OsHookKind kind, bool& installed)
{
    HookKind hook = hookKind(kind);
    if (!hook.handle)
        return;
    UnhookWindowsHookEx(hook.handle);
    hook.handle = nullptr;
    installed = false;
    EngineLogger::instance()->debug("{}", hook.removed);
}

LRESULT keyboardHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    OsWindow* primary = primaryWindow();
    if (primary && primary->isVisible() && code == HC_ACTION) {
        const auto* event = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
        const int key = GlfwMgr::instance()->vkToGlfw(static_cast<std::int32_t>(event->vkCode));
        int action = -1;
        if (wParam == WM_KEYDOWN || wParam == WM_SYSKEYDOWN)
            action = 1;
        else if (wParam == WM_KEYUP || wParam == WM_SYSKEYUP)
            action = 0;
        if (action >= 0 && LuaScriptMgr::instance()->on_keyboard_hook(key, action))
            return 1;
    }
    return CallNextHookEx(keyboardHookHandle, code, wParam, lParam);
}

LRESULT mouseHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code >= 0 && lParam && (wParam == WM_LBUTTONDOWN || wParam == WM_RBUTTONDOWN)) {
        const auto* event = reinterpret_cast<const MSLLHOOKSTRUCT*>(lParam);
        HWND target = WindowFromPoint(event->pt);
        if (target)
            target = GetAncestor(target, GA_ROOT);
        OsWindow* primary = primaryWindow();
        if (primary && target != primary->getHwnd() && primary->getHideWhenNoFocus()) {
            primary->setVisible(false);
            OsPlatform_win32::instance()->disableHooks();
        }
    }
    return CallNextHookEx(mouseHookHandle, code, wParam, lParam);
}

LRESULT wndProcHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    if (code >= 0 && lParam) {
        const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (OsWindow* window = OsMgr::instance()->findWindowByHwnd(message->hwnd))
            window->getHwnd();
    }
    return CallNextHookEx(wndProcHookHandle, code, wParam, lParam);
}

namespace {

bool cursorInside(HWND window)
{
    RECT rect{};
    POINT cursor{};
    if (!window || !GetWindowRect(window, &rect) || !GetCursorPos(&cursor))
        return false;
    return rect.left <= cursor.x && cursor.x <= rect.right && rect.top <= cursor.y && cursor.y <= rect.bottom;
}

void onRawMouse(const RAWMOUSE& mouse)
{
    if (!(mouse.usButtonFlags & RI_MOUSE_LEFT_BUTTON_DOWN) || (mouse.usButtonFlags & RI_MOUSE_WHEEL))
        return;
    OsWindow* primary = primaryWindow();
    if (!primary || cursorInside(primary->getHwnd()))
        return;
    if (primary->canHide() && primary->getHideWhenNoFocus()) {
        primary->setVisible(false);
        OsPlatform_win32::instance()->unregisterRawInput();
    }
    OsPlatform_win32::instance()->disableHooks();
}

} // namespace

LRESULT rawInputWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    if (message != WM_INPUT)
        return DefWindowProcW(window, message, wParam, lParam);
    UINT size = sizeof rawInputRecord;
    // A failed read leaves the previous event in the record: act on nothing rather than on that.
    if (GetRawInputData(reinterpret_cast<HRAWINPUT>(lParam), RID_INPUT, &rawInputRecord, &size,
                        sizeof(RAWINPUTHEADER)) == static_cast<UINT>(-1))
        return 0;
    if (rawInputRecord.header.dwType == RIM_TYPEMOUSE) {
        onRawMouse(rawInputRecord.data.mouse);
    } else if (rawInputRecord.header.dwType == RIM_TYPEKEYBOARD) {
        const RAWKEYBOARD& keyboard = rawInputRecord.data.keyboard;
        if (!(keyboard.Flags & RI_KEY_BREAK) && keyboard.VKey == 40)
            EngineLogger::instance()->debug("[RawInput] Keyboard: Pressed [{}] {}", keyboard.VKey, 1);
    }
    return 0;
}
