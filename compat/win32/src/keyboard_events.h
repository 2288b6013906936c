#pragma once
// What the keyboard thread hands to the hotkeys and to the low-level keyboard hook. Everything
// here runs on the keyboard thread, with the keyboard connection.
#include <vector>

#include <X11/Xlib.h>

#include "keyboard_connection.h"

namespace win32 {

// A press of one of the hotkeys' combinations: posts WM_HOTKEY; the keyboard thread then hands
// the keyboard back at once. False for any other press.
bool hotkeyPressed(const XKeyEvent& press);
// A key went up anywhere (raw release).
void hotkeyKeyReleased(KeyCode keycode);
// Whether a hotkey's key is held down (its release must be seen).
bool hotkeysHeld();
// The process is about to stop: every hotkey's grab ends (regrabHotkeys brings them back).
void hotkeysLetGo(Display* display);

// A press on the root window; hotkey: the hotkeys took it and ended any grab.
void hookKeyPressed(Display* display, const XKeyEvent& press, bool hotkey);
// A release that came through a grab of ours.
void hookKeyReleased(Display* display, const XKeyEvent& release);
// A key went up anywhere (raw release).
void hookRawKeyReleased(Display* display, KeyCode keycode, Time time);
// Whether the hook needs raw releases: it is installed, or owes its procedure a release.
bool hookWantsReleases();
// Grabs the server refused, as their errors arrived.
void hookGrabsRefused(Display* display, const std::vector<XErrorEvent>& errors);
// Applies the installing thread's answers and the time-out; returns when it must run next
// (Clock::time_point::max() when nothing waits).
keyboard::Clock::time_point hookService(Display* display);
// The keymap changed: the keys to grab are worked out again at the next install.
void hookKeymapChanged();
// The process ends: a key still waiting for its answer goes on to the focused program.
void hookShutdown(Display* display);
// The process is about to stop, and the hotkeys' grabs are gone: the hook's grabs are let go,
// and from now on every key that still comes through a grab goes on, the one waiting for its
// answer first.
void hookLetGo(Display* display);
// After hookLetGo and the keys its grabs had brought: the grab a swallowed key holds ends, and a
// key that it froze the keyboard on meanwhile goes on, so the desktop's keyboard works while the
// process is stopped.
void hookLetGoOfTheKeyboard(Display* display);
// The process goes on: keys are asked about again, and the hook's grabs come back when it is
// installed.
void hookTakeBack(Display* display);

} // namespace win32
