#include "OsBindInput.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/GlfwMgr.h"

namespace {

// Published for scripts; nothing in the engine fills or reads them.
struct MouseState {};
struct GamepadState {};

using Entry = std::pair<std::string_view, int>;

// The key names are the engine's own name table, so Key and getKeyName always agree.
void bindKeys(sol::table& input)
{
    std::vector<std::pair<std::string, int>> keys;
    for (int code = 0; code < Key::Count; ++code)
        keys.emplace_back(getKeyName(static_cast<Key::Enum>(code)), code);
    keys.emplace_back("Count", Key::Count);
    input.new_enum("Key", keys);
}

} // namespace

void os_bind_input(sol::state_view& state, sol::table& zos)
{
    sol::table input = state.create_table();
    zos.set("input", input);
    input.new_enum("MouseButton", {Entry{"None", 0}, {"Left", 1}, {"Middle", 2}, {"Right", 3}, {"Count", 4}});
    input.new_enum("GamepadAxis",
                   {Entry{"LeftX", 1}, {"LeftY", 2}, {"LeftZ", 3}, {"RightX", 4}, {"RightY", 5}, {"RightZ", 6}, {"Count", 7}});
    input.new_enum("Modifier", {Entry{"None", 0}, {"LeftAlt", 1}, {"RightAlt", 2}, {"LeftCtrl", 4}, {"RightCtrl", 8},
                                {"LeftShift", 16}, {"RightShift", 32}, {"LeftMeta", 64}, {"RightMeta", 128}});
    bindKeys(input);
    input.set_function("getKeyName", &getKeyName);
    input.new_usertype<MouseState>("MouseState");
    input.new_usertype<GamepadState>("GamepadState");
}
