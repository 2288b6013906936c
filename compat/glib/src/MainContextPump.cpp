/*
 * Drives GLib's default main context from an outside poll loop. mainContextPollRequest runs GLib's
 * prepare and query steps and returns the descriptors and time-out as pollfd data, and
 * dispatchMainContextPending runs non-blocking iterations for whatever became ready, at most 64
 * per call. The context is acquired once, by the first thread that calls either function.
 */
#include "glibsupport/MainContextPump.h"

#include <glib.h>

namespace glibsupport {

namespace {

// A source that keeps re-arming itself must not hold the pump forever.
constexpr int kMaxIterationsPerCall = 64;

GMainContext* ownedContext()
{
    // The static initialiser calls acquire only once; if it failed, both functions do nothing from
    // then on.
    static bool acquired = g_main_context_acquire(g_main_context_default());
    return acquired ? g_main_context_default() : nullptr;
}

} // namespace

PollRequest mainContextPollRequest()
{
    PollRequest request;
    GMainContext* context = ownedContext();
    if (!context)
        return request;
    gint priority = 0;
    if (g_main_context_prepare(context, &priority)) {
        // A source is ready already, so the pump should not sleep and no descriptors are needed.
        request.timeoutMs = 0;
        return request;
    }
    std::vector<GPollFD> fds(8);
    gint timeout = -1;
    // query returns the total number of descriptors; when more than the 8 slots are needed, the
    // buffer grows and the query runs again.
    gint count = g_main_context_query(context, priority, &timeout, fds.data(), static_cast<gint>(fds.size()));
    if (count > static_cast<gint>(fds.size())) {
        fds.resize(static_cast<std::size_t>(count));
        count = g_main_context_query(context, priority, &timeout, fds.data(), count);
    }
    for (gint i = 0; i < count; ++i)
        request.fds.push_back(pollfd{fds[static_cast<std::size_t>(i)].fd,
                                     static_cast<short>(fds[static_cast<std::size_t>(i)].events), 0});
    request.timeoutMs = timeout;
    return request;
}

int dispatchMainContextPending()
{
    GMainContext* context = ownedContext();
    if (!context)
        return 0;
    int iterations = 0;
    // FALSE keeps each iteration from blocking; the loop ends when nothing was dispatched or the
    // cap is reached.
    while (iterations < kMaxIterationsPerCall && g_main_context_iteration(context, FALSE))
        ++iterations;
    return iterations;
}

} // namespace glibsupport
