#pragma once
// Desktop Window Manager attributes: accepted and ignored (X11 window managers draw frames
// from the window's own hints, see window.h).
#include "win32/types.h"

#define S_OK (static_cast<HRESULT>(0))

#define DWMWA_NCRENDERING_ENABLED 1
#define DWMWA_NCRENDERING_POLICY 2
#define DWMWA_WINDOW_CORNER_PREFERENCE 33

#define DWMNCRP_USEWINDOWSTYLE 0
#define DWMWCP_DONOTROUND 1

HRESULT DwmSetWindowAttribute(HWND hwnd, DWORD attribute, LPCVOID value, DWORD size);
