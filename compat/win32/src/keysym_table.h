#pragma once
// Virtual-key codes and X keysyms, both ways, for the keys a hotkey or a hook can name.
#include <X11/X.h>

#include "win32/types.h"

namespace win32 {

// NoSymbol when the virtual key has no key on X11.
KeySym keysymForVirtualKey(UINT virtualKey);
// 0 when the keysym has no virtual key.
UINT virtualKeyForKeysym(KeySym keysym);

} // namespace win32
