#pragma once
// zos.hotkey: the Hotkey record and the registration of global hotkeys.
#include <sol/sol.hpp>

void os_bind_hotkey(sol::state_view& state, sol::table& zos);
