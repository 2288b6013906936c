#pragma once
// The engine's event bus: handlers per event type, called synchronously and in registration
// order for every event of their type. The lists hold handlers they do not own.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "EventHandlerBase.h"
#include "EventType.h"
#include "core/MgrSingleton.h"

class GlobalEventMgr : public MgrSingleton<GlobalEventMgr> {
public:
    // No test for duplicates: a handler added twice is called twice.
    void addHandler(EventType::Enum type, EventHandlerBase* handler);
    // Removes every occurrence; anything not registered is no error.
    void removeHandler(EventType::Enum type, EventHandlerBase* handler);

    virtual void dispatch(EventBase* event);

private:
    std::unordered_map<std::int32_t, std::vector<EventHandlerBase*>> handlers;
};
