#pragma once
// The one conversion between Lua values and JSON values.
//
// Integral numbers convert exactly (as 64-bit integers where they fit, else as doubles), so
// time stamps in milliseconds survive the trip. A table that contains itself, or nesting deeper
// than maxNestingDepth, is refused with an error instead of exhausting the C stack.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>
#include <sol/sol.hpp>

inline constexpr int maxNestingDepth = 256;

// A new Lua value in state; throws sol::error when the value nests too deep.
sol::object jsonToLua(const nlohmann::json& value, sol::state_view state);

// A new JSON value; the Lua value is unchanged. Throws sol::error for a table converted as an
// object with a key that is not a string, for a __len that gives no integer, for a table that
// contains itself, for nesting too deep, and for an error raised by a metamethod on the way.
// droppedKeys, when given, counts the keys that tables converted as arrays leave out.
nlohmann::json luaToJson(const sol::object& value, std::size_t* droppedKeys = nullptr);

// The integer a Lua number converts to, or nothing when it converts as a double.
std::optional<std::int64_t> integralNumber(double number);

// How long a table without __len is as a JSON list, read raw at the absolute index: the length
// operator's border, or, when every key is a whole number from 1 on, the largest key. So a list
// read with nulls inside, which leave holes (any border may be the length operator's), is
// written back whole, nulls in place; only trailing nulls leave no trace. Keys with more holes
// between them than values, beyond maxListHoles, are numbers used as names and no list: they
// keep the border.
inline constexpr double maxListHoles = 4096;
std::size_t listLength(lua_State* L, int index);

// JSON text straight into a Lua value, as jsonToLua of the parsed text gives it, without the
// JSON tree in between. The text is parsed in full first: a parse error (the JSON library's
// strict parser and its message) comes before the conversion's error. The library's other
// errors (a number too large) are thrown as sol::error with the library's message. The text's
// bytes serve as scratch space (strings are unescaped in place, see JsonTextReader.h): what
// they hold afterwards is unspecified.
struct LuaFromJsonText {
    sol::object value;
    std::optional<std::string> parseError;
    std::optional<std::string> conversionError; // what jsonToLua would throw
};
LuaFromJsonText jsonTextToLua(std::string& text, sol::state_view state);
