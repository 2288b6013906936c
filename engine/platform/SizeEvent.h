#pragma once
// A window's new size (for scripts; the engine does not post it).
#include <cstdint>

#include "EventBase.h"

struct SizeEvent : EventBase {
    SizeEvent(std::int16_t sourceWindowIndex, std::int32_t newWidth, std::int32_t newHeight)
        : EventBase(EventType::Size, sourceWindowIndex), width(newWidth), height(newHeight)
    {
    }

    std::int32_t width;
    std::int32_t height;
};
