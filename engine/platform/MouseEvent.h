#pragma once
// The mouse over a window (for scripts; the engine does not post it).
#include <cstdint>

#include "EventBase.h"

struct MouseEvent : EventBase {
    MouseEvent(std::int16_t sourceWindowIndex, std::int32_t pointerX, std::int32_t pointerY, std::int32_t mouseButton,
               std::uint8_t buttonAction, std::uint8_t buttonMods, std::int32_t wheelDelta)
        : EventBase(EventType::Mouse, sourceWindowIndex), x(pointerX), y(pointerY), button(mouseButton),
          action(buttonAction), mods(buttonMods), wheel(wheelDelta)
    {
    }

    std::int32_t x;
    std::int32_t y;
    std::int32_t button;
    std::uint8_t action;
    std::uint8_t mods;
    std::int32_t wheel;
};
