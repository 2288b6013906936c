#pragma once
// The zdb script module: the Lua state it was registered into.
#include <sol/sol.hpp>

class ZDbBindMod {
protected:
    sol::state_view* stateView = nullptr;
};
