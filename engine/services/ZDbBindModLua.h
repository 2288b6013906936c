#pragma once
// The global zdb: JSON files and texts for scripts, as Lua values.
#include "ZDbBindMod.h"
#include "core/Singleton.h"

class ZDbBindModLua : public Singleton<ZDbBindModLua>, public ZDbBindMod {
public:
    void init_lua_module(sol::state_view* state);

private:
    void db_bind_json(sol::table& zdb);
};
