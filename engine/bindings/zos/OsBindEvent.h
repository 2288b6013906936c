#pragma once
// zos.event: the event types, their names, the event records, and handler registration.
#include <sol/sol.hpp>

void os_bind_event(sol::state_view& state, sol::table& zos);
