#include "ZOsBindModLua.h"

void ZOsBindModLua::init_lua_module(sol::state_view* state)
{
    stateView = state;
    state->globals().set("zos", state->create_table());
}
