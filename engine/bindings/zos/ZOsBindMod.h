#pragma once
// The zos script module: the Lua state it was registered into.
#include <sol/sol.hpp>

class ZOsBindMod {
protected:
    sol::state_view* stateView = nullptr;
};
