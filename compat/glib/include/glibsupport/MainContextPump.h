#pragma once
// GLib's default main context driven from our own message pump instead of a GLib main loop.
// The pump asks for the descriptors and the time-out to add to its poll(), and after the poll
// (or once per frame when it does not wait) dispatches whatever GLib has ready. Never blocks.
// Main thread only: the first call acquires the default context for the calling thread.
#include <vector>

#include <poll.h>

namespace glibsupport {

struct PollRequest {
    std::vector<pollfd> fds;
    int timeoutMs = -1; // -1: GLib has no timer due; 0: something is ready now
};

// The descriptors GLib waits on and how long it may sleep before a timer is due.
PollRequest mainContextPollRequest();

// Dispatches every source that is ready now; returns how many iterations ran.
int dispatchMainContextPending();

} // namespace glibsupport
