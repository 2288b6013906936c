#pragma once
// One global hotkey: an engine key code, engine modifier flags, and the id made from both when
// the value is made. The id names the OS registration, the handler list and the hotkey event.
#include <cstdint>
#include <string>

struct Hotkey {
    // Modifier flags first, key code second.
    Hotkey(std::int32_t modifiers, std::int32_t keyCode) : code(keyCode), mods(modifiers) { id = makeId(); }

    // FNV-1a (64-bit) of the decimal mods followed by the decimal code, cut to its low 32 bits.
    // Pairs that join to the same text share an id: (1, 23) and (12, 3).
    std::uint32_t makeId() const
    {
        const std::string text = std::to_string(mods) + std::to_string(code);
        std::uint64_t hash = 0xcbf29ce484222325ull;
        for (unsigned char byte : text) {
            hash ^= byte;
            hash *= 0x100000001b3ull;
        }
        return static_cast<std::uint32_t>(hash);
    }

    std::uint32_t id = 0;
    std::int32_t code;
    std::int32_t mods;
};
