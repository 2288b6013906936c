#pragma once
// Puts GLib's default main context into the thread's message pump: WaitMessage also wakes for
// GLib's descriptors and timers and dispatches what became ready. Idempotent; main thread only.
namespace glibsupport {

void joinMessagePump();

} // namespace glibsupport
