#pragma once
// A key of a window (for scripts; the engine does not post it).
#include <cstdint>

#include "EventBase.h"

struct KeyEvent : EventBase {
    KeyEvent(std::int16_t sourceWindowIndex, std::int32_t keyCode, std::uint8_t keyAction, std::uint8_t keyMods)
        : EventBase(EventType::Key, sourceWindowIndex), key(keyCode), action(keyAction), mods(keyMods)
    {
    }

    std::int32_t key;
    std::uint8_t action;
    std::uint8_t mods;
};
