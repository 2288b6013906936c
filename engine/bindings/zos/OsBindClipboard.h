#pragma once
// zos.clipboard: the system clipboard as UTF-8 text.
#include <sol/sol.hpp>

void os_bind_clipboard(sol::state_view& state, sol::table& zos);
