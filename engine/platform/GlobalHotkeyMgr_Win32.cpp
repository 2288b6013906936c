#include "GlobalHotkeyMgr_Win32.h"

#include <windows.h>

#include "GlfwMgr.h"
#include "OsWindow.h"
#include "scripting/ClientScriptMgr.h"

namespace {

// Another program took the hotkey while the process was stopped: the script hears of it as of
// a registration refused.
void onHotkeyLost(HWND, int id)
{
    ClientScriptMgr::instance()->on_hotkey_refused(static_cast<std::uint32_t>(id));
}

} // namespace

bool GlobalHotkeyMgr_Win32::registerHotkey(OsWindow* window, const Hotkey& hotkey)
{
    if (window == nullptr)
        return false;
    win32::setHotkeyLostHandler(onHotkeyLost);
    const std::int32_t modifiers = glfwModsToWin32Mods(engineModsToGlfwMods(hotkey.mods & 0xFF));
    const std::int32_t virtualKey = glfwKeyToVirtualKey(GlfwMgr::instance()->engineKeyToGlfw(hotkey.code));
    return RegisterHotKey(window->getHwnd(), static_cast<int>(hotkey.id), static_cast<UINT>(modifiers),
                          static_cast<UINT>(virtualKey))
        != FALSE;
}

bool GlobalHotkeyMgr_Win32::unregisterHotkey(OsWindow* window, const Hotkey& hotkey)
{
    if (window == nullptr)
        return false;
    return UnregisterHotKey(window->getHwnd(), static_cast<int>(hotkey.id)) != FALSE;
}
