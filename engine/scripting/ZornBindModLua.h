#pragma once
// The global zorn: the application's running and realtime flags, the engine's version, and new
// version information for the tray.
#include "ZornBindMod.h"
#include "core/Singleton.h"

class ZornBindModLua : public Singleton<ZornBindModLua>, public ZornBindMod {
public:
    void init_lua_module(sol::state_view* state);

private:
    void zorn_bind_app(sol::table& zorn);
};
