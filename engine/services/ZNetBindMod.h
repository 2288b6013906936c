#pragma once
// The znet script module: the Lua state it was registered into.
#include <sol/sol.hpp>

class ZNetBindMod {
protected:
    sol::state_view* stateView = nullptr;
};
