#pragma once
// The zorn script module: the Lua state it was registered into.
#include <sol/sol.hpp>

class ZornBindMod {
protected:
    sol::state_view* stateView = nullptr;
};
