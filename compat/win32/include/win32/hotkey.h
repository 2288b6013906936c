#pragma once
// System-wide hotkeys: a press anywhere posts WM_HOTKEY (wParam = id) to the registering window.
#include "win32/types.h"

#define MOD_ALT 0x0001
#define MOD_CONTROL 0x0002
#define MOD_SHIFT 0x0004
#define MOD_WIN 0x0008
#define MOD_NOREPEAT 0x4000

BOOL RegisterHotKey(HWND hwnd, int id, UINT modifiers, UINT virtualKey);
BOOL UnregisterHotKey(HWND hwnd, int id);

namespace win32 {

// Called inside the message pump of the thread that registered a hotkey, when the hotkey was
// lost: another program took its combination while this process was stopped, so it could not
// be taken back when the process went on. The registration stays (UnregisterHotKey ends it)
// but fires no more.
using HotkeyLostHandler = void (*)(HWND hwnd, int id);
void setHotkeyLostHandler(HotkeyLostHandler handler);

} // namespace win32
