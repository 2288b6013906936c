// Virtual keys and X keysyms. Letters map to their lower-case keysyms (the level of the
// unshifted key). Towards virtual keys, Shift, Control and Alt keep their side as low-level
// hooks report them, and the keypad's Enter, navigation keys and Shift+Tab find their keys.
#include "keysym_table.h"

#include <algorithm>
#include <vector>

#include <X11/keysym.h>

#include "win32/keyboard.h"

namespace win32 {

namespace {

// One pairing. A virtual key or a keysym may appear in several pairs, and both lookups stop at the
// first match.
struct KeyPair {
    UINT virtualKey;
    KeySym keysym;
};

// Order decides the answers because the first match wins. VK_RETURN gives XK_Return, not
// XK_KP_Enter, and XK_KP_Enter still finds VK_RETURN. XK_Shift_L gives VK_LSHIFT, since that pair
// comes before VK_SHIFT's.
std::vector<KeyPair> makeTable()
{
    std::vector<KeyPair> table{
        {VK_BACK, XK_BackSpace},      {VK_TAB, XK_Tab},
        {VK_RETURN, XK_Return},       {VK_PAUSE, XK_Pause},
        {VK_CAPITAL, XK_Caps_Lock},   {VK_ESCAPE, XK_Escape},
        {VK_SPACE, XK_space},         {VK_PRIOR, XK_Prior},
        {VK_NEXT, XK_Next},           {VK_END, XK_End},
        {VK_HOME, XK_Home},           {VK_LEFT, XK_Left},
        {VK_UP, XK_Up},               {VK_RIGHT, XK_Right},
        {VK_DOWN, XK_Down},           {VK_SNAPSHOT, XK_Print},
        {VK_INSERT, XK_Insert},       {VK_DELETE, XK_Delete},
        {VK_LSHIFT, XK_Shift_L},      {VK_RSHIFT, XK_Shift_R},
        {VK_LCONTROL, XK_Control_L},  {VK_RCONTROL, XK_Control_R},
        {VK_LMENU, XK_Alt_L},         {VK_RMENU, XK_Alt_R},
        {VK_SHIFT, XK_Shift_L},       {VK_CONTROL, XK_Control_L},
        {VK_MENU, XK_Alt_L},          {VK_LWIN, XK_Super_L},
        {VK_RWIN, XK_Super_R},        {VK_APPS, XK_Menu},
        {VK_MULTIPLY, XK_KP_Multiply}, {VK_ADD, XK_KP_Add},
        {VK_SUBTRACT, XK_KP_Subtract}, {VK_DECIMAL, XK_KP_Decimal},
        {VK_DIVIDE, XK_KP_Divide},    {VK_NUMLOCK, XK_Num_Lock},
        {VK_SCROLL, XK_Scroll_Lock},  {VK_OEM_NEC_EQUAL, XK_KP_Equal},
        {VK_OEM_1, XK_semicolon},     {VK_OEM_PLUS, XK_equal},
        {VK_OEM_COMMA, XK_comma},     {VK_OEM_MINUS, XK_minus},
        {VK_OEM_PERIOD, XK_period},   {VK_OEM_2, XK_slash},
        {VK_OEM_3, XK_grave},         {VK_OEM_4, XK_bracketleft},
        {VK_OEM_5, XK_backslash},     {VK_OEM_6, XK_bracketright},
        {VK_OEM_7, XK_apostrophe},    {VK_OEM_102, XK_less},
        {VK_RETURN, XK_KP_Enter},     {VK_TAB, XK_ISO_Left_Tab},
        {VK_HOME, XK_KP_Home},        {VK_END, XK_KP_End},
        {VK_PRIOR, XK_KP_Prior},      {VK_NEXT, XK_KP_Next},
        {VK_LEFT, XK_KP_Left},        {VK_UP, XK_KP_Up},
        {VK_RIGHT, XK_KP_Right},      {VK_DOWN, XK_KP_Down},
        {VK_INSERT, XK_KP_Insert},    {VK_DELETE, XK_KP_Delete},
    };
    // Virtual keys '0' to '9' are the ASCII digits, and both keysym runs are consecutive; i = 3
    // pairs '3' with XK_3 and VK_NUMPAD3 with XK_KP_3.
    for (UINT i = 0; i < 10; ++i) {
        table.push_back({'0' + i, XK_0 + i});
        table.push_back({VK_NUMPAD0 + i, XK_KP_0 + i});
    }
    // The lower-case pair goes first, so 'A' + 2 ('C') gives XK_c, while XK_C still finds 'C'
    // through the second pair.
    for (UINT i = 0; i < 26; ++i) {
        table.push_back({'A' + i, XK_a + i});
        table.push_back({'A' + i, XK_A + i});
    }
    // VK_F1 to VK_F24 and XK_F1 onward both run consecutively, so i from 0 to 23 covers all 24
    // keys.
    for (UINT i = 0; i <= VK_F24 - VK_F1; ++i)
        table.push_back({VK_F1 + i, XK_F1 + i});
    return table;
}

// Built once, on first use; the static local's initialisation is thread-safe under C++ rules.
const std::vector<KeyPair>& table()
{
    static const std::vector<KeyPair> pairs = makeTable();
    return pairs;
}

} // namespace

// Linear search over the table in its built order.
KeySym keysymForVirtualKey(UINT virtualKey)
{
    const auto& pairs = table();
    auto it = std::ranges::find(pairs, virtualKey, &KeyPair::virtualKey);
    return it == pairs.end() ? NoSymbol : it->keysym;
}

// 0 also for keysyms outside the table, such as accented letters.
UINT virtualKeyForKeysym(KeySym keysym)
{
    const auto& pairs = table();
    auto it = std::ranges::find(pairs, keysym, &KeyPair::keysym);
    return it == pairs.end() ? 0 : it->virtualKey;
}

} // namespace win32
