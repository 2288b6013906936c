#include "HandlerDispatch.h"

#include <algorithm>

void dispatchToHandlers(const std::vector<EventHandlerBase*>& handlers, EventBase* event)
{
    DispatchScope scope;
    const std::vector<EventHandlerBase*> snapshot = handlers;
    for (EventHandlerBase* handler : snapshot) {
        if (handler != nullptr && std::ranges::find(handlers, handler) != handlers.end())
            handler->exec(event);
    }
}

DispatchScope::DispatchScope()
{
    ++depth;
}

DispatchScope::~DispatchScope()
{
    if (--depth == 0)
        std::vector<std::shared_ptr<void>>().swap(kept);
}

void DispatchScope::keepUntilDispatchEnds(std::shared_ptr<void> object)
{
    if (depth > 0)
        kept.push_back(std::move(object));
}
