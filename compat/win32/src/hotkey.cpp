// System-wide hotkeys over passive key grabs on the root window of the keyboard connection.
// - The virtual key becomes a keysym and the keysym the keycode of the current keymap. A key
//   without a keycode is refused: keycode 0 is AnyKey, and grabbing it would take every key.
// - One grab per Caps Lock/Num Lock combination, so the hotkey also fires with either on.
// - A grab the server refuses (BadAccess: another program holds the combination) fails the
//   registration, as does a combination this process already registered.
// - A press posts WM_HOTKEY (wParam = id, lParam = modifiers and virtual key) to the window.
//   The grab freezes the keyboard on the press and the keyboard thread hands it back at once,
//   so what follows the press (the modifier's release, the key's own release) reaches the
//   focused program, never us. With MOD_NOREPEAT, the presses of a held key after the first
//   are dropped until its release (the connection reports auto-repeat as presses without
//   releases; the release itself is seen as a raw event).
// - The grab is synchronous even while no keyboard hook is on: an asynchronous one would bring
//   us, not the focused program, whatever comes before the keyboard thread lets go (a modifier's
//   release typed right after the press).
// - The grabs end while the process is stopped, and with the keyboard hook's grabs of the same
//   keys. A combination another program took meanwhile is not taken back when they are made
//   again: the hotkey is lost, as if refused at registration, and the registering thread hears
//   of it inside its message pump (setHotkeyLostHandler).
// Limits: grabs are not renewed after a keymap change; MOD_NOREPEAT needs XInput 2.2.
#include <algorithm>
#include <array>
#include <mutex>
#include <thread>
#include <vector>

#include <X11/keysym.h>

#include "hotkey_grabs.h"
#include "hotkey_pump.h"
#include "keyboard_connection.h"
#include "keyboard_events.h"
#include "keysym_table.h"
#include "message_queue.h"
#include "win32/message.h"
#include "win32/message_wait.h"
#include "win32/hotkey.h"
#include "window_table.h"

namespace win32 {

namespace {

struct Registration {
    HWND hwnd;
    // Where a hotkey without a window posts: the registering thread.
    std::thread::id thread;
    int id;
    UINT modifiers;
    UINT virtualKey;
    KeyCode keycode;
    unsigned mask;
    unsigned ignoredMask;
    bool held;
    // Another program took the combination while our grab was ended.
    bool lost = false;
};

struct LostHotkey {
    std::thread::id thread;
    HWND hwnd;
    int id;
};

// Shared by the keyboard thread and the registering threads.
struct Losses {
    std::mutex mutex;
    std::vector<LostHotkey> unheard;
    HotkeyLostHandler handler = nullptr;
};

constexpr unsigned kModifierMasks = ShiftMask | ControlMask | Mod1Mask | Mod2Mask | Mod3Mask | Mod4Mask | Mod5Mask;

// Keyboard thread only: registration runs there too.
std::vector<Registration> g_registrations;
Losses g_losses;

unsigned modifierMaskOf(Display* display, KeySym keysym, unsigned fallback)
{
    const KeyCode keycode = XKeysymToKeycode(display, keysym);
    if (keycode == 0)
        return fallback;
    XModifierKeymap* map = XGetModifierMapping(display);
    unsigned mask = fallback;
    for (int row = 0; row < 8 && map; ++row)
        for (int column = 0; column < map->max_keypermod; ++column)
            if (map->modifiermap[row * map->max_keypermod + column] == keycode)
                mask = 1u << row;
    if (map)
        XFreeModifiermap(map);
    return mask;
}

unsigned xModifiers(Display* display, UINT modifiers)
{
    unsigned mask = 0;
    if (modifiers & MOD_SHIFT)
        mask |= ShiftMask;
    if (modifiers & MOD_CONTROL)
        mask |= ControlMask;
    if (modifiers & MOD_ALT)
        mask |= modifierMaskOf(display, XK_Alt_L, Mod1Mask);
    if (modifiers & MOD_WIN)
        mask |= modifierMaskOf(display, XK_Super_L, Mod4Mask);
    return mask;
}

std::array<unsigned, 4> lockVariants(unsigned numLock)
{
    return {0u, static_cast<unsigned>(LockMask), numLock, LockMask | numLock};
}

void grab(Display* display, const Registration& registration)
{
    const unsigned numLock = registration.ignoredMask & ~static_cast<unsigned>(LockMask);
    for (unsigned variant : lockVariants(numLock))
        XGrabKey(display, registration.keycode, registration.mask | variant, keyboard::root(), False, GrabModeAsync,
                 GrabModeSync);
}

void ungrab(Display* display, const Registration& registration)
{
    const unsigned numLock = registration.ignoredMask & ~static_cast<unsigned>(LockMask);
    for (unsigned variant : lockVariants(numLock))
        XUngrabKey(display, registration.keycode, registration.mask | variant, keyboard::root());
}

// Every lock variant or none: a refused one (another program holds it) undoes the others.
bool grabAll(Display* display, const Registration& registration)
{
    keyboard::ErrorTrap trap(display);
    grab(display, registration);
    if (trap.sync().empty())
        return true;
    ungrab(display, registration);
    return false;
}

void tellLost(const Registration& registration)
{
    {
        std::lock_guard lock(g_losses.mutex);
        g_losses.unheard.push_back({registration.thread, registration.hwnd, registration.id});
    }
    wakeMessageWait();
}

bool matches(const Registration& registration, const XKeyEvent& press)
{
    const unsigned state = press.state & kModifierMasks & ~registration.ignoredMask;
    return !registration.lost && registration.keycode == press.keycode && registration.mask == state;
}

BOOL registerOnKeyboardThread(Display* display, Registration registration, KeySym keysym)
{
    registration.keycode = XKeysymToKeycode(display, keysym);
    if (registration.keycode == 0)
        return FALSE;
    registration.mask = xModifiers(display, registration.modifiers);
    registration.ignoredMask = LockMask | modifierMaskOf(display, XK_Num_Lock, Mod2Mask);
    for (const auto& existing : g_registrations)
        if (existing.keycode == registration.keycode && existing.mask == registration.mask)
            return FALSE;
    if (!grabAll(display, registration))
        return FALSE;
    g_registrations.push_back(registration);
    return TRUE;
}

} // namespace

bool hotkeyPressed(const XKeyEvent& press)
{
    bool matched = false;
    for (auto& registration : g_registrations) {
        if (!matches(registration, press))
            continue;
        matched = true;
        if ((registration.modifiers & MOD_NOREPEAT) && registration.held)
            continue;
        registration.held = true;
        const auto wParam = static_cast<WPARAM>(registration.id);
        const LPARAM lParam = MAKELPARAM(registration.modifiers & ~MOD_NOREPEAT, registration.virtualKey);
        if (registration.hwnd)
            PostMessageW(registration.hwnd, WM_HOTKEY, wParam, lParam);
        else
            postToThread(registration.thread, nullptr, WM_HOTKEY, wParam, lParam);
    }
    return matched;
}

void hotkeyKeyReleased(KeyCode keycode)
{
    for (auto& registration : g_registrations)
        if (registration.keycode == keycode)
            registration.held = false;
}

bool hotkeysHeld()
{
    return std::ranges::any_of(g_registrations, [](const Registration& registration) { return registration.held; });
}

std::vector<HotkeyGrab> hotkeyGrabs()
{
    std::vector<HotkeyGrab> grabs;
    for (const auto& registration : g_registrations)
        grabs.push_back({registration.keycode, registration.mask});
    return grabs;
}

void hotkeysLetGo(Display* display)
{
    for (const auto& registration : g_registrations)
        ungrab(display, registration);
}

void regrabHotkeys(Display* display)
{
    for (auto& registration : g_registrations) {
        if (registration.lost || grabAll(display, registration))
            continue;
        registration.lost = true;
        tellLost(registration);
    }
}

void serveLostHotkeys()
{
    std::vector<LostHotkey> heard;
    HotkeyLostHandler handler = nullptr;
    {
        std::lock_guard lock(g_losses.mutex);
        handler = g_losses.handler;
        std::erase_if(g_losses.unheard, [&](const LostHotkey& lost) {
            if (lost.thread != std::this_thread::get_id())
                return false;
            heard.push_back(lost);
            return true;
        });
    }
    if (!handler)
        return;
    for (const LostHotkey& lost : heard)
        handler(lost.hwnd, lost.id);
}

void setHotkeyLostHandler(HotkeyLostHandler handler)
{
    std::lock_guard lock(g_losses.mutex);
    g_losses.handler = handler;
}

} // namespace win32

BOOL RegisterHotKey(HWND hwnd, int id, UINT modifiers, UINT virtualKey)
{
    using namespace win32;
    if (hwnd && !liveWindow(hwnd))
        return FALSE;
    const KeySym keysym = keysymForVirtualKey(virtualKey);
    if (keysym == NoSymbol)
        return FALSE;
    const Registration registration{hwnd, std::this_thread::get_id(), id, modifiers, virtualKey, 0, 0, 0, false};
    BOOL registered = FALSE;
    keyboard::call([&](Display* display) { registered = registerOnKeyboardThread(display, registration, keysym); });
    return registered;
}

BOOL UnregisterHotKey(HWND hwnd, int id)
{
    using namespace win32;
    BOOL found = FALSE;
    keyboard::call([&](Display* display) {
        std::erase_if(g_registrations, [&](const Registration& registration) {
            if (registration.hwnd != hwnd || registration.id != id)
                return false;
            ungrab(display, registration);
            found = TRUE;
            return true;
        });
    });
    return found;
}
