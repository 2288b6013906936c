// Desktop Window Manager attributes (non-client rendering, corner rounding) have no X11
// counterpart: frames come from the window manager and the hints of window_style.cpp.
#include "win32/dwm.h"

HRESULT DwmSetWindowAttribute(HWND, DWORD, LPCVOID, DWORD)
{
    return S_OK;
}
