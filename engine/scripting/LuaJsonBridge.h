#pragma once
// The one conversion between Lua values and JSON values.
//
// Integral numbers convert exactly (as 64-bit integers where they fit, else as doubles), so
// time stamps in milliseconds survive the trip. A table that contains itself, or nesting deeper
// than maxNestingDepth, is refused with an error instead of exhausting the C stack.
#include <nlohmann/json.hpp>
#include <sol/sol.hpp>

inline constexpr int maxNestingDepth = 256;

// A new Lua value in state; throws sol::error when the value nests too deep.
sol::object jsonToLua(const nlohmann::json& value, sol::state_view state);

// A new JSON value; the Lua value is unchanged. Throws sol::error for a table converted as an
// object with a key that is not a string, for a __len that gives no integer, for a table that
// contains itself, for nesting too deep, and for an error raised by a metamethod on the way.
nlohmann::json luaToJson(const sol::object& value);
