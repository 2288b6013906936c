#include "GlobalEventMgr.h"

#include <algorithm>

#include "HandlerDispatch.h"

void GlobalEventMgr::addHandler(EventType::Enum type, EventHandlerBase* handler)
{
    handlers[type].push_back(handler);
}

void GlobalEventMgr::removeHandler(EventType::Enum type, EventHandlerBase* handler)
{
    std::erase(handlers[type], handler);
}

void GlobalEventMgr::dispatch(EventBase* event)
{
    const auto it = handlers.find(event->type);
    if (it != handlers.end())
        dispatchToHandlers(it->second, event);
}
