#pragma once
// The passive grabs that give the low-level keyboard hook every key. What they are is worked
// out once and kept: the keycodes that carry a symbol, the modifier combinations, and the
// keycodes another client (the window manager) binds with some modifiers, which cannot be
// grabbed whole (AnyModifier) and take each combination on its own instead, leaving the
// other client's. Grabs are sent without waiting; the server's refusals arrive later as errors.
// Keyboard thread only.
#include <map>
#include <set>
#include <utility>
#include <vector>

#include <X11/Xlib.h>

#include "hotkey_grabs.h"

namespace win32 {

class HookGrabs {
public:
    // Grabs every key with a symbol; the hotkeys' own combinations stay theirs.
    void grab(Display* display, Window root, const std::vector<HotkeyGrab>& hotkeys);
    // Ends every grab of the keycodes grabbed (the hotkeys' grabs on them end too).
    void ungrab(Display* display, Window root);
    // Errors read since the last call. A keycode refused whole is grabbed combination by
    // combination, now and at every later grab; a refused combination stays its holder's.
    void refused(Display* display, Window root, const std::vector<XErrorEvent>& errors);
    // The keys to grab are worked out again at the next grab.
    void keymapChanged() { keymapKnown_ = false; }

private:
    using Grab = std::pair<KeyCode, unsigned>;

    void learnKeymap(Display* display);
    void send(Display* display, Window root, Grab grab);
    void sendCombinations(Display* display, Window root, KeyCode keycode);
    bool isHotkey(KeyCode keycode, unsigned modifiers) const;

    bool keymapKnown_ = false;
    std::vector<KeyCode> keycodes_;
    unsigned numLock_ = Mod2Mask;
    std::vector<unsigned> combinations_;
    std::set<KeyCode> shared_;
    std::vector<HotkeyGrab> hotkeys_;
    std::set<KeyCode> grabbed_;
    // Grabs whose answer may still come, by request serial.
    std::map<unsigned long, Grab> unanswered_;
};

} // namespace win32
