#pragma once
// The global zdb: JSON files for scripts.
#include "ZDbBindMod.h"
#include "core/Singleton.h"

class ZDbBindModLua : public Singleton<ZDbBindModLua>, public ZDbBindMod {
public:
    void init_lua_module(sol::state_view* state);
};
