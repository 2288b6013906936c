#pragma once
// A gamepad axis moved (for scripts; the engine does not post it).
#include <cstdint>

#include "EventBase.h"

struct AxisEvent : EventBase {
    AxisEvent(std::int16_t sourceWindowIndex, std::int32_t gamepadId, std::int32_t gamepadAxis, std::int16_t axisValue)
        : EventBase(EventType::Axis, sourceWindowIndex), gamepad(gamepadId), axis(gamepadAxis), value(axisValue)
    {
    }

    std::int32_t gamepad;
    std::int32_t axis;
    std::int16_t value;
};
