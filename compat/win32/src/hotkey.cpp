// System-wide hotkeys over passive key grabs on the root window of our X connection.
// - The virtual key becomes a keysym and the keysym the keycode of the current keymap. A key
//   without a keycode is refused: keycode 0 is AnyKey, and grabbing it would take every key.
// - One grab per Caps Lock/Num Lock combination, so the hotkey also fires with either on.
// - A grab the server refuses (BadAccess: another program holds the combination) fails the
//   registration, as does a combination this process already registered.
// - A press posts WM_HOTKEY (wParam = id, lParam = modifiers and virtual key) to the window.
//   With MOD_NOREPEAT, the presses of a held key after the first are dropped until its
//   release (the connection reports auto-repeat as presses without releases).
// Limits: grabs are not renewed after a keymap change.
#include <array>
#include <mutex>
#include <vector>

#include <X11/keysym.h>

#include "hotkey_grabs.h"
#include "keysym_table.h"
#include "win32/hotkey.h"
#include "win32/message.h"
#include "window_table.h"
#include "x11_connection.h"

namespace win32 {

namespace {

struct Registration {
    HWND hwnd;
    int id;
    UINT modifiers;
    UINT virtualKey;
    KeyCode keycode;
    unsigned mask;
    unsigned ignoredMask;
    bool held;
};

struct Post {
    HWND hwnd;
    WPARAM wParam;
    LPARAM lParam;
};

constexpr unsigned kModifierMasks = ShiftMask | ControlMask | Mod1Mask | Mod2Mask | Mod3Mask | Mod4Mask | Mod5Mask;

std::mutex g_mutex;
std::vector<Registration> g_registrations;
bool g_handlersInstalled = false;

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
        XGrabKey(display, registration.keycode, registration.mask | variant, x11::rootWindow(), True, GrabModeAsync,
                 GrabModeAsync);
}

void ungrab(Display* display, const Registration& registration)
{
    const unsigned numLock = registration.ignoredMask & ~static_cast<unsigned>(LockMask);
    for (unsigned variant : lockVariants(numLock))
        XUngrabKey(display, registration.keycode, registration.mask | variant, x11::rootWindow());
    XFlush(display);
}

void onKeyPress(XEvent& event)
{
    if (event.xkey.window != x11::rootWindow())
        return;
    std::vector<Post> posts;
    {
        std::lock_guard lock(g_mutex);
        for (auto& registration : g_registrations) {
            const unsigned state = event.xkey.state & kModifierMasks & ~registration.ignoredMask;
            if (registration.keycode != event.xkey.keycode || registration.mask != state)
                continue;
            if ((registration.modifiers & MOD_NOREPEAT) && registration.held)
                continue;
            registration.held = true;
            posts.push_back({registration.hwnd, static_cast<WPARAM>(registration.id),
                             MAKELPARAM(registration.modifiers & ~MOD_NOREPEAT, registration.virtualKey)});
        }
    }
    for (const auto& post : posts)
        PostMessageW(post.hwnd, WM_HOTKEY, post.wParam, post.lParam);
}

void onKeyRelease(XEvent& event)
{
    if (event.xkey.window != x11::rootWindow())
        return;
    std::lock_guard lock(g_mutex);
    for (auto& registration : g_registrations)
        if (registration.keycode == event.xkey.keycode)
            registration.held = false;
}

} // namespace

std::vector<HotkeyGrab> hotkeyGrabs()
{
    std::lock_guard lock(g_mutex);
    std::vector<HotkeyGrab> grabs;
    for (const auto& registration : g_registrations)
        grabs.push_back({registration.keycode, registration.mask});
    return grabs;
}

void regrabHotkeys()
{
    Display* display = x11::display();
    std::lock_guard lock(g_mutex);
    if (!display || g_registrations.empty())
        return;
    x11::ErrorTrap trap;
    for (const auto& registration : g_registrations)
        grab(display, registration);
    trap.sync();
}

} // namespace win32

BOOL RegisterHotKey(HWND hwnd, int id, UINT modifiers, UINT virtualKey)
{
    using namespace win32;
    Display* display = x11::display();
    if (!display || (hwnd && !liveWindow(hwnd)))
        return FALSE;
    const KeySym keysym = keysymForVirtualKey(virtualKey);
    const KeyCode keycode = keysym == NoSymbol ? 0 : XKeysymToKeycode(display, keysym);
    if (keycode == 0)
        return FALSE;
    const unsigned numLock = modifierMaskOf(display, XK_Num_Lock, Mod2Mask);
    Registration registration{hwnd,    id, modifiers, virtualKey, keycode, xModifiers(display, modifiers),
                              LockMask | numLock, false};

    std::lock_guard lock(g_mutex);
    for (const auto& existing : g_registrations)
        if (existing.keycode == keycode && existing.mask == registration.mask)
            return FALSE;
    x11::ErrorTrap trap;
    grab(display, registration);
    if (!trap.sync().empty()) {
        ungrab(display, registration);
        return FALSE;
    }
    if (!g_handlersInstalled) {
        g_handlersInstalled = true;
        x11::addEventHandler(KeyPress, onKeyPress);
        x11::addEventHandler(KeyRelease, onKeyRelease);
    }
    g_registrations.push_back(registration);
    return TRUE;
}

BOOL UnregisterHotKey(HWND hwnd, int id)
{
    using namespace win32;
    Display* display = x11::display();
    if (!display)
        return FALSE;
    std::lock_guard lock(g_mutex);
    bool found = false;
    std::erase_if(g_registrations, [&](const Registration& registration) {
        if (registration.hwnd != hwnd || registration.id != id)
            return false;
        ungrab(display, registration);
        found = true;
        return true;
    });
    return found ? TRUE : FALSE;
}
