#pragma once
// The global zos: one table per operating-system topic.
#include "ZOsBindMod.h"
#include "core/Singleton.h"

class ZOsBindModLua : public Singleton<ZOsBindModLua>, public ZOsBindMod {
public:
    void init_lua_module(sol::state_view* state);
};
