#pragma once
// Hooks. WH_KEYBOARD_LL: every key press and release of the desktop reaches the procedure on the
// thread that installed it, inside its message pump; a non-zero result for a press swallows the
// key (press and release), zero lets the focused program have it unchanged. A press the thread
// does not answer within a bound goes on to the focused program as if let through, and while
// the thread stays busy the keys after it go on at once, unseen (see
// win32::setKeyboardHookStallHandler). On X11 that is a passive synchronous grab of each keycode
// on the root window, so keys the window manager grabs itself are taken in the combinations it
// leaves free only. WH_MOUSE_LL: button presses, observed only (never swallowed).
// WH_CALLWNDPROC (one thread, no global form): messages that DispatchMessageW hands to our own
// windows on that thread, before the window procedure. One hook of each kind at a time.
#include "win32/types.h"

struct HHOOK__;
using HHOOK = HHOOK__*;
using HOOKPROC = LRESULT (*)(int code, WPARAM wParam, LPARAM lParam);

#define WH_CALLWNDPROC 4
#define WH_KEYBOARD_LL 13
#define WH_MOUSE_LL 14
#define HC_ACTION 0

#define LLKHF_EXTENDED 0x01
#define LLKHF_INJECTED 0x10
#define LLKHF_UP 0x80

#ifndef WM_LBUTTONDOWN
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#endif
#ifndef WM_MOUSEWHEEL
#define WM_MOUSEWHEEL 0x020A
#define WM_MOUSEHWHEEL 0x020E
#endif

struct KBDLLHOOKSTRUCT {
    DWORD vkCode;
    DWORD scanCode;
    DWORD flags;
    DWORD time;
    ULONG_PTR dwExtraInfo;
};
using PKBDLLHOOKSTRUCT = KBDLLHOOKSTRUCT*;

struct MSLLHOOKSTRUCT {
    POINT pt;
    DWORD mouseData;
    DWORD flags;
    DWORD time;
    ULONG_PTR dwExtraInfo;
};
using PMSLLHOOKSTRUCT = MSLLHOOKSTRUCT*;

struct CWPSTRUCT {
    LPARAM lParam;
    WPARAM wParam;
    UINT message;
    HWND hwnd;
};
using PCWPSTRUCT = CWPSTRUCT*;

HHOOK SetWindowsHookExW(int idHook, HOOKPROC lpfn, HINSTANCE hmod, DWORD dwThreadId);
LRESULT CallNextHookEx(HHOOK hhk, int nCode, WPARAM wParam, LPARAM lParam);
BOOL UnhookWindowsHookEx(HHOOK hhk);

namespace win32 {

// Called inside the message pump of the thread that installed the keyboard hook when it answers
// again after keys went on without it; stalledMs: how long it had kept the first of them waiting.
using HookStallHandler = void (*)(DWORD stalledMs);
void setKeyboardHookStallHandler(HookStallHandler handler);

} // namespace win32
