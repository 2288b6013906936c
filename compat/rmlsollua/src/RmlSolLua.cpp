/*
 * Initialise starts the plugin on the state and then runs each registrar in turn, and HiddenTypes
 * makes a new unnamed table on every call, so usertypes registered in it get no global name.
 */
#include "RmlSolLua/RmlSolLua.h"

#include "bind/Bind.h"
#include "plugin/SolLuaPlugin.h"

namespace Rml::SolLua {

sol::table HiddenTypes(sol::state_view lua)
{
    return lua.create_table();
}

void SetHostLog(HostLog* host_log)
{
    SolLuaPlugin::Get().SetHostLog(host_log);
}

void Initialise(lua_State* L)
{
    if (L == nullptr)
        return;
    SolLuaPlugin::Get().Start(L);
    sol::state_view lua(L);
    BindContext(lua);
    BindElement(lua);
    BindDocument(lua);
    BindEvent(lua);
    BindGlobal(lua);
    BindLog(lua);
    BindVector(lua);
}

} // namespace Rml::SolLua
