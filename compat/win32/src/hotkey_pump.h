#pragma once
// What the message pump runs of the hotkeys, on the thread that pumps.

namespace win32 {

// Tells the hotkey-lost handler of the hotkeys this thread registered that were lost since.
void serveLostHotkeys();

} // namespace win32
