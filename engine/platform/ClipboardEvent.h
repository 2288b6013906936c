#pragma once
// The system clipboard changed.
#include "EventBase.h"

struct ClipboardEvent : EventBase {
    explicit ClipboardEvent(std::int16_t sourceWindowIndex) : EventBase(EventType::Clipboard, sourceWindowIndex) {}
};
