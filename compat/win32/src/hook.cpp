// SetWindowsHookExW and its kin over X11. WH_KEYBOARD_LL lives in hook_keyboard.cpp.
// WH_MOUSE_LL: button presses of the whole desktop as raw XInput events on the shared
// connection, observed only (never swallowed). WH_CALLWNDPROC: for one thread of this process
// (no global form: that needs a module), called by DispatchMessageW before the window
// procedure of one of our windows. One hook of each kind at a time (per thread for
// WH_CALLWNDPROC).
#include "win32/hook.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

#include "hook_keyboard.h"
#include "hook_pump.h"
#include "win32/message.h"
#include "win32/message_wait.h"
#include "win32/process.h"
#include "x11_connection.h"
#include "xinput_raw.h"

struct HHOOK__ {
    int kind;
    HOOKPROC proc;
    DWORD thread; // WH_CALLWNDPROC only
    int rawPresses = 0; // WH_MOUSE_LL only
};

namespace {

std::mutex g_mutex;
std::vector<std::unique_ptr<HHOOK__>> g_hooks;

HHOOK__* findHook(int kind, DWORD thread)
{
    const auto found = std::ranges::find_if(g_hooks, [&](const auto& hook) {
        return hook->kind == kind && (kind != WH_CALLWNDPROC || hook->thread == thread);
    });
    return found == g_hooks.end() ? nullptr : found->get();
}

HOOKPROC mouseProc()
{
    std::lock_guard lock(g_mutex);
    HHOOK__* hook = findHook(WH_MOUSE_LL, 0);
    return hook ? hook->proc : nullptr;
}

void onRawButtonPress(const XIRawEvent& event)
{
    Display* d = win32::x11::display();
    const HOOKPROC proc = mouseProc();
    if (!proc || !d)
        return;
    MSLLHOOKSTRUCT mouse{};
    Window root = None, child = None;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    XQueryPointer(d, win32::x11::rootWindow(), &root, &child, &rootX, &rootY, &x, &y, &mask);
    mouse.pt = {rootX, rootY};
    mouse.time = static_cast<DWORD>(event.time);
    WPARAM message = 0;
    switch (event.detail) {
    case 1: message = WM_LBUTTONDOWN; break;
    case 2: message = WM_MBUTTONDOWN; break;
    case 3: message = WM_RBUTTONDOWN; break;
    case 4:
    case 5:
        message = WM_MOUSEWHEEL;
        mouse.mouseData = static_cast<DWORD>((event.detail == 4 ? 120 : -120) << 16);
        break;
    case 6:
    case 7:
        message = WM_MOUSEHWHEEL;
        mouse.mouseData = static_cast<DWORD>((event.detail == 7 ? 120 : -120) << 16);
        break;
    default: return;
    }
    proc(HC_ACTION, message, reinterpret_cast<LPARAM>(&mouse));
    win32::wakeMessageWait();
}

bool isThreadOfThisProcess(DWORD thread)
{
    return thread != 0 && access(("/proc/self/task/" + std::to_string(thread)).c_str(), F_OK) == 0;
}

} // namespace

void win32::callWndProcHook(const MSG& msg)
{
    HOOKPROC proc = nullptr;
    {
        std::lock_guard lock(g_mutex);
        if (HHOOK__* hook = findHook(WH_CALLWNDPROC, GetCurrentThreadId()))
            proc = hook->proc;
    }
    if (!proc)
        return;
    CWPSTRUCT message{msg.lParam, msg.wParam, msg.message, msg.hwnd};
    // wParam 0: the message was posted, not sent by this thread.
    proc(HC_ACTION, 0, reinterpret_cast<LPARAM>(&message));
}

HHOOK SetWindowsHookExW(int idHook, HOOKPROC lpfn, HINSTANCE, DWORD dwThreadId)
{
    if (!lpfn)
        return nullptr;
    const bool threadHook = idHook == WH_CALLWNDPROC;
    if (threadHook ? !isThreadOfThisProcess(dwThreadId) : dwThreadId != 0)
        return nullptr;
    if (idHook != WH_KEYBOARD_LL && idHook != WH_MOUSE_LL && !threadHook)
        return nullptr;
    std::lock_guard lock(g_mutex);
    if (findHook(idHook, dwThreadId))
        return nullptr;
    auto hook = std::make_unique<HHOOK__>(HHOOK__{idHook, lpfn, dwThreadId});
    if (idHook == WH_KEYBOARD_LL && !win32::installKeyboardHook(lpfn))
        return nullptr;
    if (idHook == WH_MOUSE_LL) {
        hook->rawPresses = win32::xinput::subscribe(XI_RawButtonPress, onRawButtonPress);
        if (!hook->rawPresses)
            return nullptr;
    }
    g_hooks.push_back(std::move(hook));
    return g_hooks.back().get();
}

LRESULT CallNextHookEx(HHOOK, int, WPARAM, LPARAM)
{
    // No other hook of this process follows ours, and other programs' hooks do not exist here.
    return 0;
}

BOOL UnhookWindowsHookEx(HHOOK hhk)
{
    std::unique_ptr<HHOOK__> hook;
    {
        std::lock_guard lock(g_mutex);
        const auto found = std::ranges::find_if(g_hooks, [hhk](const auto& entry) { return entry.get() == hhk; });
        if (found == g_hooks.end())
            return FALSE;
        hook = std::move(*found);
        g_hooks.erase(found);
    }
    if (hook->kind == WH_KEYBOARD_LL)
        win32::removeKeyboardHook();
    else if (hook->kind == WH_MOUSE_LL)
        win32::xinput::unsubscribe(hook->rawPresses);
    return TRUE;
}
