#include "win32/hook.h"

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include "keysym_table.h"
#include "hotkey_grabs.h"
#include "win32/message.h"
#include "win32/message_wait.h"
#include "x11_connection.h"
#include "xinput_raw.h"

namespace {

using win32::x11::display;
using win32::x11::rootWindow;

struct KeyboardHook {
    HOOKPROC proc = nullptr;
    std::vector<std::pair<KeyCode, unsigned>> grabs;
    int pressHandler = 0;
    int releaseHandler = 0;
    int rawReleases = 0;
    // Presses handed on to the focused program: their releases go there too, and are only seen.
    std::set<KeyCode> replayed;
    // Swallowed presses whose releases are still to come through the grab.
    std::set<KeyCode> swallowed;
};

struct MouseHook {
    HOOKPROC proc = nullptr;
    int rawPresses = 0;
};

std::recursive_mutex g_mutex;
// Keycodes the window manager binds with some modifiers: each later hook grabs them combination
// by combination too, even at a moment when the window manager has let its own grabs go.
std::set<KeyCode> g_sharedKeycodes;
KeyboardHook g_keyboard;
MouseHook g_mouse;
// The handles are the addresses of these two; each stands for its kind's one hook.
HHOOK__* const kKeyboardHandle = reinterpret_cast<HHOOK__*>(&g_keyboard);
HHOOK__* const kMouseHandle = reinterpret_cast<HHOOK__*>(&g_mouse);

unsigned numLockMask(Display* d)
{
    const KeyCode numLock = XKeysymToKeycode(d, XK_Num_Lock);
    XModifierKeymap* map = XGetModifierMapping(d);
    unsigned mask = Mod2Mask;
    for (int row = 0; map && row < 8; ++row)
        for (int column = 0; column < map->max_keypermod; ++column)
            if (numLock && map->modifiermap[row * map->max_keypermod + column] == numLock)
                mask = 1u << row;
    if (map)
        XFreeModifiermap(map);
    return mask;
}

// Every modifier combination where possible. A keycode the window manager (or our own hotkeys)
// already binds with some modifiers cannot take AnyModifier: it gets each combination of
// Shift, Control, Alt, Super, Caps Lock and Num Lock on its own instead, and those the others
// hold stay theirs.
std::vector<std::pair<KeyCode, unsigned>> grabAllKeys(Display* d, Window root)
{
    int minKeycode = 0, maxKeycode = 0;
    XDisplayKeycodes(d, &minKeycode, &maxKeycode);
    const std::vector<win32::HotkeyGrab> hotkeys = win32::hotkeyGrabs();
    const auto isHotkeyKeycode = [&](KeyCode code) {
        return std::ranges::any_of(hotkeys, [code](const auto& hotkey) { return hotkey.keycode == code; });
    };
    std::vector<std::pair<KeyCode, unsigned>> grabs;
    std::vector<KeyCode> partial;
    std::map<unsigned long, KeyCode> serials;
    {
        win32::x11::ErrorTrap trap;
        for (int keycode = minKeycode; keycode <= maxKeycode; ++keycode) {
            const auto code = static_cast<KeyCode>(keycode);
            if (XkbKeycodeToKeysym(d, code, 0, 0) == NoSymbol)
                continue;
            if (isHotkeyKeycode(code) || g_sharedKeycodes.contains(code)) {
                partial.push_back(code);
                continue;
            }
            serials[NextRequest(d)] = code;
            XGrabKey(d, code, AnyModifier, root, False, GrabModeAsync, GrabModeSync);
            grabs.emplace_back(code, AnyModifier);
        }
        for (const XErrorEvent& error : trap.sync()) {
            const auto found = serials.find(error.serial);
            if (found == serials.end())
                continue;
            std::erase(grabs, std::make_pair(found->second, static_cast<unsigned>(AnyModifier)));
            partial.push_back(found->second);
            g_sharedKeycodes.insert(found->second);
        }
    }
    const unsigned numLock = numLockMask(d);
    const std::array<unsigned, 6> modifiers{ShiftMask, ControlMask, Mod1Mask, Mod4Mask, LockMask, numLock};
    std::vector<unsigned> variants;
    for (unsigned subset = 0; subset < (1u << modifiers.size()); ++subset) {
        unsigned mask = 0;
        for (std::size_t bit = 0; bit < modifiers.size(); ++bit)
            if (subset & (1u << bit))
                mask |= modifiers[bit];
        variants.push_back(mask);
    }
    std::map<unsigned long, std::pair<KeyCode, unsigned>> variantSerials;
    win32::x11::ErrorTrap trap;
    // A hotkey's own combination (with any lock) stays the hotkey's: same-client grabs replace each other.
    const auto isHotkey = [&](KeyCode code, unsigned variant) {
        const unsigned withoutLocks = variant & ~(static_cast<unsigned>(LockMask) | numLock);
        return std::ranges::any_of(hotkeys, [&](const auto& hotkey) {
            return hotkey.keycode == code && hotkey.modifiers == withoutLocks;
        });
    };
    for (KeyCode code : partial)
        for (unsigned variant : variants) {
            if (isHotkey(code, variant))
                continue;
            variantSerials[NextRequest(d)] = {code, variant};
            XGrabKey(d, code, variant, root, False, GrabModeAsync, GrabModeSync);
        }
    std::set<unsigned long> refused;
    for (const XErrorEvent& error : trap.sync())
        refused.insert(error.serial);
    for (const auto& [serial, grab] : variantSerials)
        if (!refused.contains(serial))
            grabs.push_back(grab);
    return grabs;
}

KBDLLHOOKSTRUCT keyEvent(Display* d, KeyCode keycode, Time time, bool up)
{
    KBDLLHOOKSTRUCT event{};
    event.vkCode = win32::virtualKeyForKeysym(XkbKeycodeToKeysym(d, keycode, 0, 0));
    event.scanCode = keycode >= 8 ? keycode - 8u : 0u;
    event.flags = up ? LLKHF_UP : 0;
    event.time = static_cast<DWORD>(time);
    return event;
}

WPARAM keyMessage(unsigned state, bool up)
{
    // Keys typed with Alt held are "system" keys.
    const bool alt = state & Mod1Mask;
    if (up)
        return alt ? WM_SYSKEYUP : WM_KEYUP;
    return alt ? WM_SYSKEYDOWN : WM_KEYDOWN;
}

LRESULT callKeyboardHook(Display* d, KeyCode keycode, unsigned state, Time time, bool up)
{
    HOOKPROC proc = nullptr;
    {
        std::lock_guard lock(g_mutex);
        proc = g_keyboard.proc;
    }
    if (!proc)
        return 0;
    KBDLLHOOKSTRUCT event = keyEvent(d, keycode, time, up);
    const LRESULT result = proc(HC_ACTION, keyMessage(state, up), reinterpret_cast<LPARAM>(&event));
    // What the procedure did is for the next frame to show: a waiting frame loop wakes.
    win32::wakeMessageWait();
    return result;
}

// A swallowed press keeps the keyboard grabbed and frozen event by event (SyncKeyboard), so its
// release comes to us and ends there. Any other key's event in between is replayed: the grab
// ends and the focused program gets that event, so no modifier is left held there. Releases
// of swallowed keys that then go to the program are still reported to the hook.
void answer(Display* d, int mode, Time time)
{
    XAllowEvents(d, mode, time);
    XFlush(d);
}

void replayHeldBack(Display* d, Time time)
{
    g_keyboard.replayed.insert(g_keyboard.swallowed.begin(), g_keyboard.swallowed.end());
    g_keyboard.swallowed.clear();
    answer(d, ReplayKeyboard, time);
}

void onKeyPress(XEvent& event)
{
    Display* d = display();
    if (event.xkey.window != rootWindow() || !d)
        return;
    const auto keycode = static_cast<KeyCode>(event.xkey.keycode);
    const bool swallow = callKeyboardHook(d, keycode, event.xkey.state, event.xkey.time, false) != 0;
    std::lock_guard lock(g_mutex);
    // The procedure removed the hook (a key that hides the window): the key's grab ends here, so
    // the keyboard is not left frozen for a release nobody handles, and what the procedure typed
    // (a paste) reaches the focused program, as the key's release then does.
    if (!g_keyboard.proc) {
        if (swallow) {
            XUngrabKeyboard(d, CurrentTime);
            XFlush(d);
        } else {
            answer(d, ReplayKeyboard, event.xkey.time);
        }
        return;
    }
    if (swallow) {
        g_keyboard.swallowed.insert(keycode);
        answer(d, SyncKeyboard, event.xkey.time);
        return;
    }
    g_keyboard.replayed.insert(keycode);
    replayHeldBack(d, event.xkey.time);
}

void onKeyRelease(XEvent& event)
{
    Display* d = display();
    if (event.xkey.window != rootWindow() || !d)
        return;
    const auto keycode = static_cast<KeyCode>(event.xkey.keycode);
    std::unique_lock lock(g_mutex);
    if (g_keyboard.swallowed.erase(keycode) == 0) {
        replayHeldBack(d, event.xkey.time);
        return;
    }
    answer(d, g_keyboard.swallowed.empty() ? AsyncKeyboard : SyncKeyboard, event.xkey.time);
    lock.unlock();
    callKeyboardHook(d, keycode, event.xkey.state, event.xkey.time, true);
}

void onRawKeyRelease(const XIRawEvent& event)
{
    Display* d = display();
    const auto keycode = static_cast<KeyCode>(event.detail);
    {
        std::lock_guard lock(g_mutex);
        if (!d || g_keyboard.replayed.erase(keycode) == 0)
            return;
    }
    callKeyboardHook(d, keycode, 0, event.time, true);
}

HHOOK installKeyboardHook(HOOKPROC proc)
{
    Display* d = display();
    if (!d)
        return nullptr;
    std::lock_guard lock(g_mutex);
    g_keyboard.proc = proc;
    g_keyboard.grabs = grabAllKeys(d, rootWindow());
    g_keyboard.pressHandler = win32::x11::addEventHandler(KeyPress, onKeyPress);
    g_keyboard.releaseHandler = win32::x11::addEventHandler(KeyRelease, onKeyRelease);
    g_keyboard.rawReleases = win32::xinput::subscribe(XI_RawKeyRelease, onRawKeyRelease);
    return kKeyboardHandle;
}

void removeKeyboardHook()
{
    Display* d = display();
    std::lock_guard lock(g_mutex);
    if (d) {
        for (const auto& [keycode, modifiers] : g_keyboard.grabs)
            XUngrabKey(d, keycode, modifiers, rootWindow());
        XFlush(d);
    }
    // A hotkey registered while the hook was on shares a keycode that the hook took whole.
    win32::regrabHotkeys();
    win32::x11::removeEventHandler(g_keyboard.pressHandler);
    win32::x11::removeEventHandler(g_keyboard.releaseHandler);
    win32::xinput::unsubscribe(g_keyboard.rawReleases);
    g_keyboard = KeyboardHook{};
}

void onRawButtonPress(const XIRawEvent& event)
{
    Display* d = display();
    HOOKPROC proc = nullptr;
    {
        std::lock_guard lock(g_mutex);
        proc = g_mouse.proc;
    }
    if (!proc || !d)
        return;
    MSLLHOOKSTRUCT mouse{};
    Window root = None, child = None;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned mask = 0;
    XQueryPointer(d, rootWindow(), &root, &child, &rootX, &rootY, &x, &y, &mask);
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

HHOOK installMouseHook(HOOKPROC proc)
{
    std::lock_guard lock(g_mutex);
    g_mouse.proc = proc;
    g_mouse.rawPresses = win32::xinput::subscribe(XI_RawButtonPress, onRawButtonPress);
    if (g_mouse.rawPresses)
        return kMouseHandle;
    g_mouse = MouseHook{};
    return nullptr;
}

} // namespace

HHOOK SetWindowsHookExW(int idHook, HOOKPROC lpfn, HINSTANCE, DWORD dwThreadId)
{
    if (!lpfn || dwThreadId != 0)
        return nullptr;
    std::lock_guard lock(g_mutex);
    if (idHook == WH_KEYBOARD_LL && !g_keyboard.proc)
        return installKeyboardHook(lpfn);
    if (idHook == WH_MOUSE_LL && !g_mouse.proc)
        return installMouseHook(lpfn);
    return nullptr;
}

LRESULT CallNextHookEx(HHOOK, int, WPARAM, LPARAM)
{
    // No other hook of this process follows ours, and other programs' hooks do not exist here.
    return 0;
}

BOOL UnhookWindowsHookEx(HHOOK hhk)
{
    std::lock_guard lock(g_mutex);
    if (hhk == kKeyboardHandle && g_keyboard.proc) {
        removeKeyboardHook();
        return TRUE;
    }
    if (hhk == kMouseHandle && g_mouse.proc) {
        win32::xinput::unsubscribe(g_mouse.rawPresses);
        g_mouse = MouseHook{};
        return TRUE;
    }
    return FALSE;
}
