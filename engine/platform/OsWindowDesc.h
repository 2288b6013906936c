#pragma once
// How an engine window is made; scripts fill one by field name.
#include <cstdint>
#include <string>

class OsWindow;

struct OsWindowDesc {
    std::string title = "New Native Window";
    // Used only when initCenter is false.
    std::uint32_t x = 100;
    std::uint32_t y = 100;
    std::uint32_t width = 300;
    std::uint32_t height = 300;
    bool initCenter = true;
    bool initVisible = true;
    bool focusOnShow = true;
    bool autoScale = true;
    bool frameless = false;
    bool transparent = false;

    // The window, made hidden, then placed and shown as described; null when GLFW cannot make it.
    OsWindow* create() const;
};
