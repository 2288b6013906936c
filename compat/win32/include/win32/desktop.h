#pragma once
// Focus, geometry and caret queries on the X11 desktop.
// - The foreground window is the window manager's _NET_ACTIVE_WINDOW, else the input focus;
//   foreign windows get handles of their own. SetFocus on a window that is gone does nothing.
// - Window rectangles are in root coordinates; the "root ancestor" is the top-level window
//   (the child of the root, or the client inside a window manager's frame).
// - The work area is _NET_WORKAREA of the current desktop; the whole screen without one.
// - X11 has no system caret and no GUI-thread state: GetGUIThreadInfo reports no caret,
//   GetCaretPos and AttachThreadInput fail, so callers take their own fallbacks.
#include "win32/types.h"

#define SPI_GETWORKAREA 0x0030
#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define GA_PARENT 1
#define GA_ROOT 2
#define GA_ROOTOWNER 3

struct GUITHREADINFO {
    DWORD cbSize;
    DWORD flags;
    HWND hwndActive;
    HWND hwndFocus;
    HWND hwndCapture;
    HWND hwndMenuOwner;
    HWND hwndMoveSize;
    HWND hwndCaret;
    RECT rcCaret;
};
using PGUITHREADINFO = GUITHREADINFO*;

HWND GetForegroundWindow();
HWND SetFocus(HWND hWnd);
BOOL GetWindowRect(HWND hWnd, RECT* lpRect);
HWND WindowFromPoint(POINT Point);
HWND GetAncestor(HWND hwnd, UINT gaFlags);
BOOL SystemParametersInfoW(UINT uiAction, UINT uiParam, PVOID pvParam, UINT fWinIni);
int GetSystemMetrics(int nIndex);
BOOL ClientToScreen(HWND hWnd, POINT* lpPoint);
DWORD GetWindowThreadProcessId(HWND hWnd, DWORD* lpdwProcessId);
BOOL GetGUIThreadInfo(DWORD idThread, PGUITHREADINFO pgui);
BOOL AttachThreadInput(DWORD idAttach, DWORD idAttachTo, BOOL fAttach);
BOOL GetCaretPos(POINT* lpPoint);
