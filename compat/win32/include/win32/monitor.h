#pragma once
// Monitors of the X11 screen.
// - The monitors are the server's RandR 1.5 monitors, the logical ones included (one wide
//   output split in two, as remote desktops and `xrandr --setmonitor` make them); a server
//   without monitors gives its active CRTCs; one without RandR is one monitor, the screen.
// - A point inside overlapping monitors belongs to the smallest of them.
// - A handle names a monitor's rectangle; GetMonitorInfoW fails once no monitor has it.
// - rcWork is the monitor's part of the desktop's work area (_NET_WORKAREA, one rectangle for
//   all monitors on X11); the whole monitor where the two do not meet.
// - EnumDisplayMonitors names every monitor of the desktop once, in the server's order; the
//   primary one is found by its MONITORINFOF_PRIMARY (on X11 it need not hold the point 0,0).
// Limits: EnumDisplayMonitors takes no device context and no clip rectangle; no
// MonitorFromWindow or MonitorFromRect, no device names, no per-monitor DPI.
#include "win32/types.h"

struct HMONITOR__;
using HMONITOR = HMONITOR__*;

#define MONITOR_DEFAULTTONULL 0x00000000
#define MONITOR_DEFAULTTOPRIMARY 0x00000001
#define MONITOR_DEFAULTTONEAREST 0x00000002
#define MONITORINFOF_PRIMARY 0x00000001

struct MONITORINFO {
    DWORD cbSize;
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags;
};
using LPMONITORINFO = MONITORINFO*;
using MONITORENUMPROC = BOOL(CALLBACK*)(HMONITOR, HDC, LPRECT, LPARAM);

HMONITOR MonitorFromPoint(POINT pt, DWORD dwFlags);
BOOL GetMonitorInfoW(HMONITOR hMonitor, LPMONITORINFO lpmi);
BOOL EnumDisplayMonitors(HDC hdc, LPCRECT lprcClip, MONITORENUMPROC lpfnEnum, LPARAM dwData);
