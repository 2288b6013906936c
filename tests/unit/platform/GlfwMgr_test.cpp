// The key-code tables and the modifier conversions of hotkeys.
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/GlfwMgr.h"
#include "platform/Modifier.h"

namespace {

// Letters and digits keep their codes, and the two mouse buttons become 0 and 1; unmapped codes
// such as VK_F1 and VK_LSHIFT, and the out-of-range 0, 511, 600 and -1, give -1.
TEST(GlfwMgr, VirtualKeysToGlfwKeys)
{
    struct Case {
        std::int32_t virtualKey;
        std::int32_t glfwKey;
    };
    const Case cases[] = {
        {0x41, 65},   {'0', 48},   {VK_LBUTTON, 0}, {VK_RBUTTON, 1}, {VK_SHIFT, 340}, {VK_RETURN, 257},
        {VK_INSERT, 260}, {VK_F1, -1}, {VK_LSHIFT, -1}, {VK_OEM_3, -1}, {0, -1},  {511, -1},
        {600, -1},    {-1, -1},
    };
    const GlfwMgr tables;
    for (const Case& c : cases)
        EXPECT_EQ(tables.vkToGlfw(c.virtualKey), c.glfwKey) << c.virtualKey;
}

// Unlike vkToGlfw, an unmapped or out-of-range key gives 0; where several GLFW keys share an
// engine key the largest code is returned, so Plus and Minus come back as the keypad add and
// subtract keys, 334 and 333.
TEST(GlfwMgr, EngineKeysToGlfwKeysTheHighestGlfwKeyWinning)
{
    struct Case {
        std::int32_t key;
        std::int32_t glfwKey;
    };
    const Case cases[] = {
        {Key::Plus, 334},    {Key::Minus, 333},   {Key::Tilde, 96},   {Key::KeyA, 65}, {Key::Key0, 48},
        {Key::NumPad9, 329}, {Key::F12, 301},     {Key::Esc, 256},    {Key::Print, 283},
        {Key::Insert, 0},    {Key::Delete, 0},    {Key::Semicolon, 0}, {Key::Quote, 0}, {Key::None, 0},
        {Key::GamepadA, 0},  {Key::GamepadGuide, 0}, {Key::Count, 0}, {-1, 0},         {1000, 0},
    };
    const GlfwMgr tables;
    for (const Case& c : cases)
        EXPECT_EQ(tables.engineKeyToGlfw(c.key), c.glfwKey) << c.key;
}

// Both the main Enter key (257) and keypad Enter (335) give 0x0D; codes that are unknown or out of
// range give 0.
TEST(KeyTables, GlfwKeysToVirtualKeys)
{
    struct Case {
        std::int32_t glfwKey;
        std::int32_t virtualKey;
    };
    const Case cases[] = {
        {96, 0xC0},  {335, 0x0D}, {257, 0x0D}, {65, 0x41}, {90, 0x5A}, {313, 0x87}, {320, 0x60},
        {336, 0x92}, {343, 0x5B}, {348, 0x5D}, {161, 0xDF}, {0, 0},     {999, 0},    {-1, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(glfwKeyToVirtualKey(c.glfwKey), c.virtualKey) << c.glfwKey;
}

// Only the left-hand flags count: 255 gives all four GLFW bits, while 170, which sets only the
// other bits, gives none. Every Win32 result carries MOD_NOREPEAT, so 0x400C is MOD_WIN|MOD_SHIFT
// with it.
TEST(KeyTables, HotkeyModifiersTakeTheLeftHandFlagsAndNeverRepeat)
{
    struct Case {
        std::int32_t engineMods;
        std::int32_t glfwMods;
        std::int32_t win32Mods;
    };
    const Case cases[] = {
        {Modifier::LeftMeta, 8, MOD_WIN | MOD_NOREPEAT},
        {Modifier::LeftMeta | Modifier::LeftShift, 9, 0x400C},
        {Modifier::LeftAlt | Modifier::LeftCtrl, 6, MOD_ALT | MOD_CONTROL | MOD_NOREPEAT},
        {255, 15, 0x400F},
        {170, 0, MOD_NOREPEAT},
        {0x140 & 0xFF, 8, MOD_WIN | MOD_NOREPEAT},
        {0, 0, MOD_NOREPEAT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.engineMods);
        EXPECT_EQ(engineModsToGlfwMods(c.engineMods), c.glfwMods);
        EXPECT_EQ(glfwModsToWin32Mods(c.glfwMods), c.win32Mods);
    }
    // Caps Lock and Num Lock bits give nothing.
    EXPECT_EQ(glfwModsToWin32Mods(0x10 | 0x20), MOD_NOREPEAT);
}

// Names exist only for the enumeration's members; Count and any value outside the range give a
// null pointer.
TEST(KeyTables, KeyNamesCoverTheEnumerationOnly)
{
    EXPECT_STREQ(getKeyName(Key::Tilde), "Tilde");
    EXPECT_STREQ(getKeyName(Key::None), "None");
    EXPECT_STREQ(getKeyName(Key::NumPad0), "NumPad0");
    EXPECT_STREQ(getKeyName(Key::KeyZ), "KeyZ");
    EXPECT_STREQ(getKeyName(Key::GamepadGuide), "GamepadGuide");
    EXPECT_EQ(getKeyName(Key::Count), nullptr);
    EXPECT_EQ(getKeyName(static_cast<Key::Enum>(-1)), nullptr);
    EXPECT_EQ(getKeyName(static_cast<Key::Enum>(1000)), nullptr);
}

} // namespace
