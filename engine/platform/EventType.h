#pragma once
// The engine's event types and their names.
#include <cstdint>
#include <string>

namespace EventType {

enum Enum : std::int32_t {
    Axis = 1,
    Char = 2,
    Exit = 3,
    Gamepad = 4,
    Key = 5,
    Mouse = 6,
    Size = 7,
    Window = 8,
    Suspend = 9,
    DropFile = 10,
    Hotkey = 11,
    Clipboard = 12,
};

} // namespace EventType

// The name of a type, "Unknown" for a number that is none.
std::string eventTypeToString(std::int32_t type);
