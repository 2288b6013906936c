#pragma once
// The walk over a handler list that the event bus and the hotkey manager share. A handler may
// add or remove handlers, itself included, while it runs:
// - the walk covers the handlers listed when it began that are still listed at their turn;
// - a handler's owner that releases it during a dispatch hands it to keepUntilDispatchEnds,
//   so that no handler is destroyed while its exec runs.
// Main thread only.
#include <memory>
#include <vector>

#include "EventHandlerBase.h"

void dispatchToHandlers(const std::vector<EventHandlerBase*>& handlers, EventBase* event);

class DispatchScope {
public:
    DispatchScope();
    ~DispatchScope();
    DispatchScope(const DispatchScope&) = delete;
    DispatchScope& operator=(const DispatchScope&) = delete;

    // Keeps the object alive until the outermost running dispatch ends (at once when none runs).
    static void keepUntilDispatchEnds(std::shared_ptr<void> object);

private:
    static inline int depth = 0;
    static inline std::vector<std::shared_ptr<void>> kept;
};
