#pragma once
// The global znet: HTTP and network requests for scripts.
#include "ZNetBindMod.h"
#include "core/Singleton.h"

class ZNetBindModLua : public Singleton<ZNetBindModLua>, public ZNetBindMod {
public:
    void init_lua_module(sol::state_view* state);
};
