#include "ZNetBindModLua.h"

void ZNetBindModLua::init_lua_module(sol::state_view* state)
{
    stateView = state;
    state->globals().set("znet", state->create_table());
}
