#pragma once
// The engine's modifier flags, the values of the scripts' input.Modifier; they combine by OR.
#include <cstdint>

namespace Modifier {

enum Enum : std::int32_t {
    None = 0,
    LeftAlt = 1,
    RightAlt = 2,
    LeftCtrl = 4,
    RightCtrl = 8,
    LeftShift = 16,
    RightShift = 32,
    LeftMeta = 64,
    RightMeta = 128,
};

} // namespace Modifier
