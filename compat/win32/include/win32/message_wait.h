#pragma once
// What else wakes WaitMessage. Another layer whose events arrive on its own descriptors
// (a GLib main context, D-Bus) adds a source, so the waiting thread wakes for them as it does
// for X events and posted messages; a signal handler wakes the waiting thread directly.
#include <cstddef>
#include <vector>

#include <poll.h>

namespace win32 {

class PollSource {
public:
    virtual ~PollSource() = default;
    // Appends the descriptors to wait on; may lower timeoutMs (-1: no limit of its own).
    virtual void prepare(std::vector<pollfd>& fds, int& timeoutMs) = 0;
    // Called after every wake-up with the descriptors it appended, results filled in, and by
    // every PeekMessageW with none. True ends WaitMessage: something for the program arrived.
    virtual bool check(const pollfd* fds, std::size_t count) = 0;
};

// Sources are called on the waiting thread.
void addPollSource(PollSource* source);
void removePollSource(PollSource* source);

// Ends the current or next WaitMessage of every thread. Async-signal-safe.
void wakeMessageWait();

} // namespace win32
