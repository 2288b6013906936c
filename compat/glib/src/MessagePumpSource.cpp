/*
 * Adds a single PollSource to the win32 message wait: prepare adds GLib's descriptors and time-out
 * to those the wait already has, and check dispatches GLib's ready sources after the wait.
 */
#include "glibsupport/MessagePumpSource.h"

#include <algorithm>

#include <win32/message_wait.h>

#include "glibsupport/MainContextPump.h"

namespace glibsupport {

namespace {

class MainContextSource : public win32::PollSource {
public:
    void prepare(std::vector<pollfd>& fds, int& timeoutMs) override
    {
        const PollRequest request = mainContextPollRequest();
        fds.insert(fds.end(), request.fds.begin(), request.fds.end());
        if (request.timeoutMs >= 0)
            timeoutMs = timeoutMs < 0 ? request.timeoutMs : std::min(timeoutMs, request.timeoutMs);
    }

    // Reports true only when at least one GLib iteration ran.
    bool check(const pollfd*, std::size_t) override { return dispatchMainContextPending() > 0; }
};

} // namespace

void joinMessagePump()
{
    // The static initialiser registers one source however often this is called; the source is
    // never freed.
    static MainContextSource* source = [] {
        auto* created = new MainContextSource;
        win32::addPollSource(created);
        return created;
    }();
    (void)source;
}

} // namespace glibsupport
