#pragma once
// The registrars of the Lua names, called by Initialise in this order.
#include <sol/sol.hpp>

namespace Rml::SolLua {

void BindContext(sol::state_view lua);
void BindElement(sol::state_view lua);
void BindDocument(sol::state_view lua);
void BindEvent(sol::state_view lua);
void BindGlobal(sol::state_view lua);
void BindLog(sol::state_view lua);
void BindVector(sol::state_view lua);

// A table for usertypes that scripts reach only through objects, not by a global name.
sol::table HiddenTypes(sol::state_view lua);

} // namespace Rml::SolLua
