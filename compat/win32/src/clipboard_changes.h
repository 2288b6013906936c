#pragma once
// The owner changes of CLIPBOARD, counted, and what became of the copies that no reader was done
// with: a copy that the next change gave another owner was replaced, one that the next change
// left without an owner was lost with its owner. Each is told once, to the next reader that
// asks; only the latest kRemembered changes are remembered. Any thread; record() is called from
// the event handler, which may run inside a clipboard call.
#include <cstdint>

#include <X11/Xlib.h>

#include "win32/types.h"

namespace win32::clipboard_changes {

// Owner changes so far; the copy that a change made has its count as its number.
std::uint64_t count();
// A change gave the clipboard to owner (None: its owner went away, or emptied it).
void record(Window owner);
// A reader was done with the copy numbered so.
void doneWith(std::uint64_t copy);
// What became of the copies before current that no reader was done with, oldest first and one
// kind at a time (each kind makes a line of its own): ERROR_RETRY for copies that others
// replaced, ERROR_INVALID_WINDOW_HANDLE for copies whose owner went away; ERROR_SUCCESS when none
// is left. A clipboard without an owner is no copy.
DWORD tellPassedOver(std::uint64_t current);

} // namespace win32::clipboard_changes
