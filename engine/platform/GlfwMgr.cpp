#include "GlfwMgr.h"

#include <unordered_map>
#include <utility>

#include <GLFW/glfw3.h>
#include <windows.h>

#include "Modifier.h"

namespace {

// Virtual key -> GLFW key. The mouse buttons map to GLFW's mouse-button numbers; there are no
// function, keypad, punctuation, Windows or side-specific modifier keys.
constexpr std::pair<int, int> vkToGlfwPairs[] = {
    {VK_LBUTTON, GLFW_MOUSE_BUTTON_LEFT}, {VK_RBUTTON, GLFW_MOUSE_BUTTON_RIGHT},
    {VK_MBUTTON, GLFW_MOUSE_BUTTON_MIDDLE}, {VK_BACK, GLFW_KEY_BACKSPACE},
    {VK_TAB, GLFW_KEY_TAB},               {VK_RETURN, GLFW_KEY_ENTER},
    {VK_SHIFT, GLFW_KEY_LEFT_SHIFT},      {VK_CONTROL, GLFW_KEY_LEFT_CONTROL},
    {VK_MENU, GLFW_KEY_LEFT_ALT},         {VK_PAUSE, GLFW_KEY_PAUSE},
    {VK_CAPITAL, GLFW_KEY_CAPS_LOCK},     {VK_ESCAPE, GLFW_KEY_ESCAPE},
    {VK_SPACE, GLFW_KEY_SPACE},           {VK_PRIOR, GLFW_KEY_PAGE_UP},
    {VK_NEXT, GLFW_KEY_PAGE_DOWN},        {VK_END, GLFW_KEY_END},
    {VK_HOME, GLFW_KEY_HOME},             {VK_LEFT, GLFW_KEY_LEFT},
    {VK_UP, GLFW_KEY_UP},                 {VK_RIGHT, GLFW_KEY_RIGHT},
    {VK_DOWN, GLFW_KEY_DOWN},             {VK_INSERT, GLFW_KEY_INSERT},
    {VK_DELETE, GLFW_KEY_DELETE},
};

// GLFW key -> engine key. Apostrophe, semicolon, insert and delete have none.
constexpr std::pair<int, Key::Enum> glfwToEnginePairs[] = {
    {GLFW_KEY_SPACE, Key::Space},           {GLFW_KEY_COMMA, Key::Comma},
    {GLFW_KEY_MINUS, Key::Minus},           {GLFW_KEY_PERIOD, Key::Period},
    {GLFW_KEY_SLASH, Key::Slash},           {GLFW_KEY_EQUAL, Key::Plus},
    {GLFW_KEY_LEFT_BRACKET, Key::LeftBracket}, {GLFW_KEY_BACKSLASH, Key::Backslash},
    {GLFW_KEY_RIGHT_BRACKET, Key::RightBracket}, {GLFW_KEY_GRAVE_ACCENT, Key::Tilde},
    {GLFW_KEY_ESCAPE, Key::Esc},            {GLFW_KEY_ENTER, Key::Return},
    {GLFW_KEY_TAB, Key::Tab},               {GLFW_KEY_BACKSPACE, Key::Backspace},
    {GLFW_KEY_RIGHT, Key::Right},           {GLFW_KEY_LEFT, Key::Left},
    {GLFW_KEY_DOWN, Key::Down},             {GLFW_KEY_UP, Key::Up},
    {GLFW_KEY_PAGE_UP, Key::PageUp},        {GLFW_KEY_PAGE_DOWN, Key::PageDown},
    {GLFW_KEY_HOME, Key::Home},             {GLFW_KEY_END, Key::End},
    {GLFW_KEY_PRINT_SCREEN, Key::Print},    {GLFW_KEY_KP_SUBTRACT, Key::Minus},
    {GLFW_KEY_KP_ADD, Key::Plus},
};

// GLFW key -> virtual key; keypad Enter shares Enter's virtual key.
std::unordered_map<int, int> makeKeyToVirtualKeyTable()
{
    std::unordered_map<int, int> table{
        {GLFW_KEY_SPACE, 0x20},         {GLFW_KEY_APOSTROPHE, 0xDE},   {GLFW_KEY_COMMA, 0xBC},
        {GLFW_KEY_MINUS, 0xBD},         {GLFW_KEY_PERIOD, 0xBE},       {GLFW_KEY_SLASH, 0xBF},
        {GLFW_KEY_SEMICOLON, 0xBA},     {GLFW_KEY_EQUAL, 0xBB},        {GLFW_KEY_LEFT_BRACKET, 0xDB},
        {GLFW_KEY_BACKSLASH, 0xDC},     {GLFW_KEY_RIGHT_BRACKET, 0xDD}, {GLFW_KEY_GRAVE_ACCENT, 0xC0},
        {GLFW_KEY_WORLD_1, 0xDF},       {GLFW_KEY_WORLD_2, 0xE2},      {GLFW_KEY_ESCAPE, 0x1B},
        {GLFW_KEY_ENTER, 0x0D},         {GLFW_KEY_TAB, 0x09},          {GLFW_KEY_BACKSPACE, 0x08},
        {GLFW_KEY_INSERT, 0x2D},        {GLFW_KEY_DELETE, 0x2E},       {GLFW_KEY_RIGHT, 0x27},
        {GLFW_KEY_LEFT, 0x25},          {GLFW_KEY_DOWN, 0x28},         {GLFW_KEY_UP, 0x26},
        {GLFW_KEY_PAGE_UP, 0x21},       {GLFW_KEY_PAGE_DOWN, 0x22},    {GLFW_KEY_HOME, 0x24},
        {GLFW_KEY_END, 0x23},           {GLFW_KEY_CAPS_LOCK, 0x14},    {GLFW_KEY_SCROLL_LOCK, 0x91},
        {GLFW_KEY_NUM_LOCK, 0x90},      {GLFW_KEY_PRINT_SCREEN, 0x2C}, {GLFW_KEY_PAUSE, 0x13},
        {GLFW_KEY_KP_DECIMAL, 0x6E},    {GLFW_KEY_KP_DIVIDE, 0x6F},    {GLFW_KEY_KP_MULTIPLY, 0x6A},
        {GLFW_KEY_KP_SUBTRACT, 0x6D},   {GLFW_KEY_KP_ADD, 0x6B},       {GLFW_KEY_KP_ENTER, 0x0D},
        {GLFW_KEY_KP_EQUAL, 0x92},      {GLFW_KEY_LEFT_SHIFT, 0xA0},   {GLFW_KEY_LEFT_CONTROL, 0xA2},
        {GLFW_KEY_LEFT_ALT, 0xA4},      {GLFW_KEY_LEFT_SUPER, 0x5B},   {GLFW_KEY_RIGHT_SHIFT, 0xA1},
        {GLFW_KEY_RIGHT_CONTROL, 0xA3}, {GLFW_KEY_RIGHT_ALT, 0xA5},    {GLFW_KEY_RIGHT_SUPER, 0x5C},
        {GLFW_KEY_MENU, 0x5D},
    };
    for (int i = 0; i < 10; ++i) {
        table.emplace(GLFW_KEY_0 + i, 0x30 + i);
        table.emplace(GLFW_KEY_KP_0 + i, 0x60 + i);
    }
    for (int i = 0; i < 26; ++i)
        table.emplace(GLFW_KEY_A + i, 0x41 + i);
    for (int i = 0; i < 24; ++i)
        table.emplace(GLFW_KEY_F1 + i, 0x70 + i);
    return table;
}

constexpr const char* keyNameTable[Key::Count] = {
    "None", "Esc", "Return", "Tab", "Space", "Backspace", "Up", "Down", "Left", "Right", "Insert", "Delete",
    "Home", "End", "PageUp", "PageDown", "Print", "Plus", "Minus", "LeftBracket", "RightBracket", "Semicolon",
    "Quote", "Comma", "Period", "Slash", "Backslash", "Tilde", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8",
    "F9", "F10", "F11", "F12", "NumPad0", "NumPad1", "NumPad2", "NumPad3", "NumPad4", "NumPad5", "NumPad6",
    "NumPad7", "NumPad8", "NumPad9", "Key0", "Key1", "Key2", "Key3", "Key4", "Key5", "Key6", "Key7", "Key8",
    "Key9", "KeyA", "KeyB", "KeyC", "KeyD", "KeyE", "KeyF", "KeyG", "KeyH", "KeyI", "KeyJ", "KeyK", "KeyL",
    "KeyM", "KeyN", "KeyO", "KeyP", "KeyQ", "KeyR", "KeyS", "KeyT", "KeyU", "KeyV", "KeyW", "KeyX", "KeyY",
    "KeyZ", "GamepadA", "GamepadB", "GamepadX", "GamepadY", "GamepadThumbL", "GamepadThumbR",
    "GamepadShoulderL", "GamepadShoulderR", "GamepadUp", "GamepadDown", "GamepadLeft", "GamepadRight",
    "GamepadBack", "GamepadStart", "GamepadGuide",
};

} // namespace

GlfwMgr::GlfwMgr()
{
    glfwKeyToEngineKey.fill(Key::None);
    for (const auto& [glfwKey, key] : glfwToEnginePairs)
        glfwKeyToEngineKey[glfwKey] = key;
    for (int i = 0; i < 10; ++i) {
        glfwKeyToEngineKey[GLFW_KEY_0 + i] = Key::Key0 + i;
        glfwKeyToEngineKey[GLFW_KEY_KP_0 + i] = Key::NumPad0 + i;
    }
    for (int i = 0; i < 26; ++i)
        glfwKeyToEngineKey[GLFW_KEY_A + i] = Key::KeyA + i;
    for (int i = 0; i < 12; ++i)
        glfwKeyToEngineKey[GLFW_KEY_F1 + i] = Key::F1 + i;
    // Walked upwards, so that where two GLFW keys share an engine key the higher one wins.
    engineKeyToGlfwKey.fill(0);
    for (int glfwKey = 0; glfwKey < static_cast<int>(glfwKeyToEngineKey.size()); ++glfwKey) {
        const std::int32_t key = glfwKeyToEngineKey[glfwKey];
        if (key >= 1 && key < Key::Count)
            engineKeyToGlfwKey[key] = glfwKey;
    }

    vkToGlfwKey.fill(-1);
    for (const auto& [virtualKey, glfwKey] : vkToGlfwPairs)
        vkToGlfwKey[virtualKey] = static_cast<std::int16_t>(glfwKey);
    for (int i = 0; i < 10; ++i)
        vkToGlfwKey['0' + i] = static_cast<std::int16_t>(GLFW_KEY_0 + i);
    for (int i = 0; i < 26; ++i)
        vkToGlfwKey['A' + i] = static_cast<std::int16_t>(GLFW_KEY_A + i);
    glfwKeyToVk.fill(-1);
    for (int virtualKey = 0; virtualKey < static_cast<int>(vkToGlfwKey.size()); ++virtualKey) {
        if (vkToGlfwKey[virtualKey] > 0)
            glfwKeyToVk[vkToGlfwKey[virtualKey]] = static_cast<std::int16_t>(virtualKey);
    }
}

std::int32_t GlfwMgr::vkToGlfw(std::int32_t virtualKey) const
{
    if (virtualKey < 0 || virtualKey >= static_cast<std::int32_t>(vkToGlfwKey.size()))
        return -1;
    return vkToGlfwKey[virtualKey];
}

std::int32_t GlfwMgr::engineKeyToGlfw(std::int32_t key) const
{
    if (key < 0 || key >= Key::Count)
        return 0;
    return engineKeyToGlfwKey[key];
}

std::int32_t glfwKeyToVirtualKey(std::int32_t glfwKey)
{
    static const std::unordered_map<int, int> keyToVirtualKeyTable = makeKeyToVirtualKeyTable();
    const auto it = keyToVirtualKeyTable.find(glfwKey);
    return it == keyToVirtualKeyTable.end() ? 0 : it->second;
}

std::int32_t engineModsToGlfwMods(std::int32_t mods)
{
    std::int32_t glfwMods = 0;
    if (mods & Modifier::LeftShift)
        glfwMods |= GLFW_MOD_SHIFT;
    if (mods & Modifier::LeftCtrl)
        glfwMods |= GLFW_MOD_CONTROL;
    if (mods & Modifier::LeftAlt)
        glfwMods |= GLFW_MOD_ALT;
    if (mods & Modifier::LeftMeta)
        glfwMods |= GLFW_MOD_SUPER;
    return glfwMods;
}

std::int32_t glfwModsToWin32Mods(std::int32_t mods)
{
    std::int32_t win32Mods = MOD_NOREPEAT;
    if (mods & GLFW_MOD_SHIFT)
        win32Mods |= MOD_SHIFT;
    if (mods & GLFW_MOD_CONTROL)
        win32Mods |= MOD_CONTROL;
    if (mods & GLFW_MOD_ALT)
        win32Mods |= MOD_ALT;
    if (mods & GLFW_MOD_SUPER)
        win32Mods |= MOD_WIN;
    return win32Mods;
}

const char* getKeyName(Key::Enum key)
{
    if (key < 0 || key >= Key::Count)
        return nullptr;
    return keyNameTable[key];
}
