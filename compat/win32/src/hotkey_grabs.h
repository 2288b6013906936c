#pragma once
// What the keyboard hook needs of the hotkeys: the combinations they grab, which the hook must
// leave alone (a grab of ours would replace theirs, and its removal end them).
#include <vector>

#include <X11/Xlib.h>

namespace win32 {

struct HotkeyGrab {
    KeyCode keycode;
    unsigned modifiers; // without Caps Lock and Num Lock
};

std::vector<HotkeyGrab> hotkeyGrabs();

// Grabs every registered hotkey again: removing a grab of a whole keycode (AnyModifier) ends
// the hotkeys on that keycode too.
void regrabHotkeys();

} // namespace win32
