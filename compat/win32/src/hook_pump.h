#pragma once
// What the message pump runs of the hooks, on the thread that pumps.
#include "win32/message.h"

namespace win32 {

// Calls the low-level keyboard hook's procedure for the keys that wait for it, in order, when
// this thread installed the hook; nothing on other threads.
void serveKeyboardHook();
// Whether keys wait for this thread's keyboard hook procedure.
bool keyboardHookWaiting();

// The thread's WH_CALLWNDPROC hook, for a message about to reach a window procedure.
void callWndProcHook(const MSG& msg);

} // namespace win32
