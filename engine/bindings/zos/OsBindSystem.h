#pragma once
// zos.system: pointer and monitor, focus record and restore, clock and time zone, the paste
// keystroke, OS identification and URL opening.
#include <sol/sol.hpp>

void os_bind_system(sol::state_view& state, sol::table& zos);
