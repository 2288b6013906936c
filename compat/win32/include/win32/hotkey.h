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
// lost: its grab ended for a while (the process was stopped, or the keyboard hook's grabs of the
// same keys ended) and another program had taken the combination when it was taken back. The
// registration stays (UnregisterHotKey ends it) but fires no more.
using HotkeyLostHandler = void (*)(HWND hwnd, int id);
void setHotkeyLostHandler(HotkeyLostHandler handler);

} // namespace win32
