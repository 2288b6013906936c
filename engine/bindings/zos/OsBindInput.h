#pragma once
// zos.input: the key, modifier, mouse-button and gamepad-axis codes, key names, and the
// (memberless) mouse and gamepad state records.
#include <sol/sol.hpp>

void os_bind_input(sol::state_view& state, sol::table& zos);
