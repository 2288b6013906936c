#pragma once
// A registered global hotkey was pressed; id is the hotkey's id.
#include <cstdint>

#include "EventBase.h"

struct GlobalHotkeyEvent : EventBase {
    GlobalHotkeyEvent(std::int16_t sourceWindowIndex, std::uint32_t hotkeyId)
        : EventBase(EventType::Hotkey, sourceWindowIndex), id(hotkeyId)
    {
    }

    std::uint32_t id;
    std::int32_t reserved = 0;
};
