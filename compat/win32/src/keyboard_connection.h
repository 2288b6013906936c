#pragma once
// The keyboard's own X connection, served by a thread of its own. Every key grab of the layer
// lives here (the hotkeys' and the low-level keyboard hook's): a grabbed key freezes the
// desktop's keyboard until its grabber answers, and this thread answers even while the thread
// that registered the grab is busy. Only this thread touches the connection; other threads hand
// it work with call().
//
// - Opened on first use, after the layer's shared connection (which calls XInitThreads).
// - Held keys repeat as presses without releases (detectable auto-repeat).
// - Key events of the root window go to the hotkeys first and then to the keyboard hook. A
//   hotkey's press ends the grab at once. Raw key releases (XInput 2.2, which the server
//   freezes along with the keyboard, so they keep their place among the key events) are
//   selected only while a hotkey's key is held or the hook needs them.
// - If the server goes away the thread ends, and later calls fail; the process goes on.
// - X errors of requests made inside an ErrorTrap are collected for it; the others are the
//   refusals of grabs sent without waiting, handed to the keyboard hook between events. A
//   library that installs its own process-wide error handler later (the tray's toolkit) would
//   take them: the connection's handler is put back before each trap and each command, and
//   passes other connections' errors on to the handler it replaced.
// - At exit the thread hands back whatever it holds: a frozen key goes on to the focused program.
// - The terminal's stop signals (Ctrl+Z: SIGTSTP, SIGTTIN, SIGTTOU, from the terminal or sent
//   by another program) reach the thread, which lets go of every grab before the process stops,
//   the keys in flight going on to the focused program, and grabs again once it goes on.
// Limits: without XInput 2.2, a MOD_NOREPEAT hotkey fires once and the hook's procedure never
// hears of the releases that go to the focused program. SIGSTOP cannot be caught: a process it
// stops keeps its grabs, and the first grabbed key freezes the desktop's keyboard until the
// process goes on or ends.
#include <chrono>
#include <functional>
#include <vector>

#include <X11/Xlib.h>

namespace win32::keyboard {

using Clock = std::chrono::steady_clock;

// Runs work on the keyboard thread and returns once it has run. False, and nothing run, when
// no X server can be reached. From the keyboard thread itself the work runs at once.
bool call(const std::function<void(Display*)>& work);

// Makes the keyboard thread look at the hook's state again (an answer is ready). Any thread.
void wake();

// The root window of the connection. Keyboard thread only.
Window root();

class ErrorTrap {
public:
    // Keyboard thread only.
    explicit ErrorTrap(Display* display);
    ~ErrorTrap();
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    // Waits until the server has handled every request made so far; returns the errors
    // caused by the requests made since the trap was set.
    std::vector<XErrorEvent> sync();

private:
    Display* display_;
    unsigned long firstSerial_;
    std::vector<XErrorEvent> errors_;
};

} // namespace win32::keyboard
