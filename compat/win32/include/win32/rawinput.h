#pragma once
// Raw input: mouse buttons and the wheel of the whole desktop, delivered as WM_INPUT to the
// registered window (RIDEV_INPUTSINK: whether or not it has the focus). On X11 these are
// XInput2 raw button events on the root window, which carry no motion data: lLastX/lLastY are
// 0. Only the mouse (usage page 1, usage 2) can be registered; keyboards are not offered.
#include "win32/types.h"

struct HRAWINPUT__;
using HRAWINPUT = HRAWINPUT__*;

#define RIDEV_REMOVE 0x00000001
#define RIDEV_INPUTSINK 0x00000100
#define RID_INPUT 0x10000003
#define RID_HEADER 0x10000005
#define RIM_TYPEMOUSE 0
#define RIM_TYPEKEYBOARD 1
#define RI_MOUSE_LEFT_BUTTON_DOWN 0x0001
#define RI_MOUSE_LEFT_BUTTON_UP 0x0002
#define RI_MOUSE_RIGHT_BUTTON_DOWN 0x0004
#define RI_MOUSE_RIGHT_BUTTON_UP 0x0008
#define RI_MOUSE_MIDDLE_BUTTON_DOWN 0x0010
#define RI_MOUSE_MIDDLE_BUTTON_UP 0x0020
#define RI_MOUSE_WHEEL 0x0400
#define RI_MOUSE_HWHEEL 0x0800
#define RI_KEY_BREAK 1
#define WHEEL_DELTA 120
#define GET_RAWINPUT_CODE_WPARAM(wParam) ((wParam) & 0xff)

struct RAWINPUTDEVICE {
    USHORT usUsagePage;
    USHORT usUsage;
    DWORD dwFlags;
    HWND hwndTarget;
};
using PCRAWINPUTDEVICE = const RAWINPUTDEVICE*;

struct RAWINPUTHEADER {
    DWORD dwType;
    DWORD dwSize;
    HANDLE hDevice;
    WPARAM wParam;
};

// The button fields without their ULONG alias (ulButtons): the same layout, no anonymous struct.
struct RAWMOUSE {
    USHORT usFlags;
    USHORT usReserved;
    USHORT usButtonFlags;
    USHORT usButtonData;
    ULONG ulRawButtons;
    LONG lLastX;
    LONG lLastY;
    ULONG ulExtraInformation;
};

struct RAWKEYBOARD {
    USHORT MakeCode;
    USHORT Flags;
    USHORT Reserved;
    USHORT VKey;
    UINT Message;
    ULONG ExtraInformation;
};

struct RAWINPUT {
    RAWINPUTHEADER header;
    union {
        RAWMOUSE mouse;
        RAWKEYBOARD keyboard;
    } data;
};

BOOL RegisterRawInputDevices(PCRAWINPUTDEVICE pRawInputDevices, UINT uiNumDevices, UINT cbSize);
// pData null: *pcbSize gets the size needed. Returns the bytes copied, or (UINT)-1 on failure.
UINT GetRawInputData(HRAWINPUT hRawInput, UINT uiCommand, LPVOID pData, UINT* pcbSize, UINT cbSizeHeader);
