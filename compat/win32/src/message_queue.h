#pragma once
// What the other topics need of the message queue.
#include <thread>

#include "win32/message.h"

namespace win32 {

// Drops the queued messages of a window that is gone.
void discardMessages(HWND hwnd);

// Posts to the queue of a given thread (a thread message when hwnd is null), from any thread.
void postToThread(std::thread::id thread, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace win32
