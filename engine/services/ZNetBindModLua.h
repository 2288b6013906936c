#pragma once
// The global znet: requests answered through Lua callbacks and the MAC address (znet.net), JSON
// POSTs whose answers the script never sees and a fixed sample GET (znet.http).
#include "ZNetBindMod.h"
#include "core/Singleton.h"

class ZNetBindModLua : public Singleton<ZNetBindModLua>, public ZNetBindMod {
public:
    void init_lua_module(sol::state_view* state);

private:
    void net_bind_net(sol::table& znet);
    void net_bind_http(sol::table& znet);
};
