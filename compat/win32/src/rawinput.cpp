/*
 * Turns X input raw button presses into WM_INPUT mouse messages for the one window registered
 * through RegisterRawInputDevices. Registration subscribes once to raw button presses with deliver
 * as the callback. Each event is converted, parked in g_pending under a fresh handle and handed to
 * the window's procedure at once, so GetRawInputData finds it only while that procedure runs.
 * g_mutex guards the target, subscription, pending map and handle counter, and is released around
 * the procedure call and around subscribe and unsubscribe.
 */
#include "win32/rawinput.h"

#include <cstring>
#include <map>
#include <mutex>

#include "win32/message_wait.h"
#include "window_table.h"
#include "xinput_raw.h"

namespace {

constexpr USHORT kUsagePageGeneric = 1;
constexpr USHORT kUsageMouse = 2;
constexpr WPARAM kRimInputSink = 1;

std::mutex g_mutex;
HWND g_target = nullptr;
int g_subscription = 0;
// The event being delivered, by the handle WM_INPUT carries; gone once the procedure returned.
std::map<HRAWINPUT, RAWINPUT> g_pending;
// Starts at 1 and only grows, so no handle is null and each event gets its own.
ULONG_PTR g_nextHandle = 1;

// X button numbers: 1 left, 2 middle, 3 right, 4/5 wheel up/down, 6/7 wheel left/right.
bool mouseEvent(int button, RAWMOUSE& mouse)
{
    switch (button) {
    case 1: mouse.usButtonFlags = RI_MOUSE_LEFT_BUTTON_DOWN; return true;
    case 2: mouse.usButtonFlags = RI_MOUSE_MIDDLE_BUTTON_DOWN; return true;
    case 3: mouse.usButtonFlags = RI_MOUSE_RIGHT_BUTTON_DOWN; return true;
    case 4:
    case 5:
        mouse.usButtonFlags = RI_MOUSE_WHEEL;
        // Stored as USHORT: button 5 gives -120, kept as 65416, which reads back as -120 when
        // taken as a signed short.
        mouse.usButtonData = static_cast<USHORT>(button == 4 ? WHEEL_DELTA : -WHEEL_DELTA);
        return true;
    case 6:
    case 7:
        mouse.usButtonFlags = RI_MOUSE_HWHEEL;
        mouse.usButtonData = static_cast<USHORT>(button == 7 ? WHEEL_DELTA : -WHEEL_DELTA);
        return true;
    default: return false;
    }
}

// Delivered like a sent message: the target's procedure runs now, inside the pump.
void deliver(const XIRawEvent& event)
{
    RAWINPUT input{};
    // Buttons past 7 have no mouse flag and are dropped without a message.
    if (!mouseEvent(event.detail, input.data.mouse))
        return;
    input.header.dwType = RIM_TYPEMOUSE;
    input.header.dwSize = sizeof(RAWINPUT);
    input.header.hDevice = reinterpret_cast<HANDLE>(static_cast<ULONG_PTR>(event.deviceid));
    input.header.wParam = kRimInputSink;

    HWND target = nullptr;
    HRAWINPUT handle = nullptr;
    {
        std::lock_guard lock(g_mutex);
        target = g_target;
        handle = reinterpret_cast<HRAWINPUT>(g_nextHandle++);
        g_pending[handle] = input;
    }
    // The lock is already released here, because the procedure may call GetRawInputData, which
    // takes g_mutex again.
    HWND__* window = win32::liveWindow(target);
    if (window && window->proc)
        window->proc(target, WM_INPUT, kRimInputSink, reinterpret_cast<LPARAM>(handle));
    win32::wakeMessageWait();
    std::lock_guard lock(g_mutex);
    // Erased only after the procedure returned, so the handle stops working afterwards.
    g_pending.erase(handle);
}

} // namespace

BOOL RegisterRawInputDevices(PCRAWINPUTDEVICE pRawInputDevices, UINT uiNumDevices, UINT cbSize)
{
    if (!pRawInputDevices || uiNumDevices != 1 || cbSize != sizeof(RAWINPUTDEVICE))
        return FALSE;
    const RAWINPUTDEVICE& device = *pRawInputDevices;
    if (device.usUsagePage != kUsagePageGeneric || device.usUsage != kUsageMouse)
        return FALSE;

    std::unique_lock lock(g_mutex);
    // Removal clears the target and the subscription, then unsubscribes after the lock is
    // released.
    if (device.dwFlags & RIDEV_REMOVE) {
        const int subscription = g_subscription;
        g_subscription = 0;
        g_target = nullptr;
        lock.unlock();
        if (subscription)
            win32::xinput::unsubscribe(subscription);
        return TRUE;
    }
    if (!win32::liveWindow(device.hwndTarget))
        return FALSE;
    g_target = device.hwndTarget;
    // Registering again only moves the target; the existing subscription keeps running.
    if (g_subscription)
        return TRUE;
    lock.unlock();
    const int subscription = win32::xinput::subscribe(XI_RawButtonPress, deliver);
    lock.lock();
    g_subscription = subscription;
    // A subscription id of 0 means subscribing failed, and the call reports FALSE.
    return subscription != 0;
}

UINT GetRawInputData(HRAWINPUT hRawInput, UINT uiCommand, LPVOID pData, UINT* pcbSize, UINT cbSizeHeader)
{
    constexpr auto kFailed = static_cast<UINT>(-1);
    if (!pcbSize || cbSizeHeader != sizeof(RAWINPUTHEADER) || (uiCommand != RID_INPUT && uiCommand != RID_HEADER))
        return kFailed;
    std::lock_guard lock(g_mutex);
    const auto found = g_pending.find(hRawInput);
    if (found == g_pending.end())
        return kFailed;
    const UINT size = uiCommand == RID_INPUT ? sizeof(RAWINPUT) : sizeof(RAWINPUTHEADER);
    // A null buffer is a size query: the size goes to pcbSize and 0 is returned. RID_HEADER copies
    // only the leading header of the stored RAWINPUT.
    if (!pData) {
        *pcbSize = size;
        return 0;
    }
    if (*pcbSize < size)
        return kFailed;
    std::memcpy(pData, &found->second, size);
    return size;
}
