#pragma once
// zos.window: window descriptions, the engine windows scripts open, destroy and change, and
// the primary window.
//
// Scripts hold windows as plain references. A destroyed window stays behind as an empty shell
// that is never freed, so a reference kept past destroy_window reads empty values and changes
// nothing.
#include <sol/sol.hpp>

void os_bind_window(sol::state_view& state, sol::table& zos);
