#pragma once
// What the other topics need of the message queue.
#include "win32/message.h"

namespace win32 {

// Drops the queued messages of a window that is gone.
void discardMessages(HWND hwnd);

} // namespace win32
