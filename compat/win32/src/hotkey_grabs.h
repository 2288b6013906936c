#pragma once
// What the keyboard hook needs of the hotkeys: the combinations they grab, which the hook must
// leave alone (both grab on the keyboard connection, where a later grab of the same combination
// replaces an earlier one, and removing a grab of a whole keycode ends theirs too). Keyboard
// thread only.
#include <vector>

#include <X11/Xlib.h>

namespace win32 {

struct HotkeyGrab {
    KeyCode keycode;
    unsigned modifiers; // without Caps Lock and Num Lock
};

std::vector<HotkeyGrab> hotkeyGrabs();

// Grabs every registered hotkey again, after the hook let go of whole keycodes.
void regrabHotkeys(Display* display);

} // namespace win32
