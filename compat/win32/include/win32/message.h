/*
 * MSG is the record that PeekMessageW fills and that TranslateMessage and DispatchMessageW take
 * back. The macros pack two 16-bit halves into one parameter and take them out again.
 */
#pragma once
// Messages and the per-thread message queue: posting, peeking, dispatching and waiting.
#include "win32/types.h"

#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_CLOSE 0x0010
#define WM_QUIT 0x0012
#define WM_NCCREATE 0x0081
#define WM_INPUT 0x00FF
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_HOTKEY 0x0312
#define WM_CLIPBOARDUPDATE 0x031D
#define WM_USER 0x0400

// PM_REMOVE takes the peeked message out of the queue. PM_NOREMOVE leaves it there for the next
// peek.
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001

// LOWORD and HIWORD take bits 0-15 and 16-31. MAKELPARAM cuts each half to 16 bits first, so
// MAKELPARAM(0x1234, 0x5678) gives 0x56781234.
#define LOWORD(l) (static_cast<WORD>(static_cast<DWORD_PTR>(l) & 0xffff))
#define HIWORD(l) (static_cast<WORD>((static_cast<DWORD_PTR>(l) >> 16) & 0xffff))
#define MAKELPARAM(low, high) \
    (static_cast<LPARAM>(static_cast<DWORD>((static_cast<WORD>(low)) | (static_cast<DWORD>(static_cast<WORD>(high)) << 16))))

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct MSG {
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    POINT pt;
};
using LPMSG = MSG*;

BOOL PeekMessageW(LPMSG msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessageW(const MSG* msg);
LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL WaitMessage();
BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
