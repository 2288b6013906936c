#pragma once
// Global hotkeys registered with the system on an engine window: a press posts the hotkey
// message that the window's message filter turns into a GlobalHotkeyEvent.
#include "GlobalHotkeyMgr_Base.h"
#include "core/MgrSingleton.h"

class GlobalHotkeyMgr_Win32 : public GlobalHotkeyMgr_Base, public MgrSingleton<GlobalHotkeyMgr_Win32> {
public:
    bool registerHotkey(OsWindow* window, const Hotkey& hotkey) override;
    bool unregisterHotkey(OsWindow* window, const Hotkey& hotkey) override;
};
