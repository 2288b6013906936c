#pragma once
// What every engine event carries: its type and the index of the window it came from in the
// OS manager's window list (-1 when that window is not in the list).
#include <cstdint>

#include "EventType.h"

struct EventBase {
    EventBase(EventType::Enum eventType, std::int16_t sourceWindowIndex)
        : type(eventType), windowIndex(sourceWindowIndex)
    {
    }
    virtual ~EventBase() = default;
    EventBase(const EventBase&) = default;
    EventBase& operator=(const EventBase&) = default;

    EventType::Enum type;
    std::int16_t windowIndex;
};
