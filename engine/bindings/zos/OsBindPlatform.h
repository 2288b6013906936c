#pragma once
// zos.platform: caret and taskbar geometry, the keyboard hook and raw mouse input, elevation,
// system toasts and the user's language.
#include <sol/sol.hpp>

void os_bind_platform(sol::state_view& state, sol::table& zos);
