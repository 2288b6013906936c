#include "ZDbBindModLua.h"

void ZDbBindModLua::init_lua_module(sol::state_view* state)
{
    stateView = state;
    state->globals().set("zdb", state->create_table());
}
