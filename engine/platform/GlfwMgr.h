#pragma once
// The three key vocabularies and the conversions between them: Windows virtual keys (hooks,
// raw input, hotkeys), GLFW keys (window callbacks, the script's key events) and the engine's
// Key codes (the Hotkey record); the modifier conversions of hotkeys; the key names.
#include <array>
#include <cstdint>

#include "Key.h"
#include "core/MgrSingleton.h"

class GlfwMgr : public MgrSingleton<GlfwMgr> {
public:
    GlfwMgr();

    // The GLFW key of a virtual key; -1 for none, also for codes outside 0 to 511.
    std::int32_t vkToGlfw(std::int32_t virtualKey) const;
    // The GLFW key of an engine key; 0 for none, also for codes outside 0 to 100.
    std::int32_t engineKeyToGlfw(std::int32_t key) const;

private:
    std::array<std::int16_t, 512> vkToGlfwKey;
    std::array<std::int16_t, 349> glfwKeyToVk;
    std::array<std::int32_t, 349> glfwKeyToEngineKey;
    std::array<std::int32_t, Key::Count> engineKeyToGlfwKey;
};

// The virtual key of a GLFW key; 0 for none.
std::int32_t glfwKeyToVirtualKey(std::int32_t glfwKey);
// GLFW modifier bits of the left-hand engine modifier flags; right-hand flags give nothing.
std::int32_t engineModsToGlfwMods(std::int32_t mods);
// Windows hotkey modifiers of GLFW modifier bits, always with MOD_NOREPEAT.
std::int32_t glfwModsToWin32Mods(std::int32_t mods);
// The name of an engine key ("Tilde"); null for a code outside 0 to 100.
const char* getKeyName(Key::Enum key);
