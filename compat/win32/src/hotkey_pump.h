#pragma once
// What the message pump runs of the hotkeys, on the thread that pumps.

namespace win32 {

// Tells this thread's hotkey-lost handler of the hotkeys it registered that were lost since.
void serveLostHotkeys();

} // namespace win32
