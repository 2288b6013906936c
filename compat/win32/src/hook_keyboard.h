#pragma once
// The low-level keyboard hook (WH_KEYBOARD_LL): one at a time, for the whole process.
#include "win32/hook.h"

namespace win32 {

// Installs the procedure for the calling thread, which calls it inside its message pump.
// False when a keyboard hook is installed already or no X server can be reached.
bool installKeyboardHook(HOOKPROC proc);
// False when none is installed.
bool removeKeyboardHook();

} // namespace win32
