#include "LuaJsonBridge.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr double twoToThe63 = 9223372036854775808.0;

void ensureStack(lua_State* L)
{
    if (!lua_checkstack(L, 4))
        throw sol::error("stack overflow (not enough space left on Lua stack to push valuees)");
}

void checkDepth(int depth, const char* direction)
{
    if (depth > maxNestingDepth)
        throw sol::error(std::string(direction) + ": nesting deeper than " + std::to_string(maxNestingDepth) + " levels");
}

void pushJson(lua_State* L, const nlohmann::json& value, int depth)
{
    checkDepth(depth, "jsonToLua");
    ensureStack(L);
    switch (value.type()) {
    case nlohmann::json::value_t::boolean:
        lua_pushboolean(L, value.get<bool>() ? 1 : 0);
        break;
    case nlohmann::json::value_t::number_integer:
        lua_pushnumber(L, static_cast<lua_Number>(value.get<std::int64_t>()));
        break;
    case nlohmann::json::value_t::number_unsigned:
        lua_pushnumber(L, static_cast<lua_Number>(value.get<std::uint64_t>()));
        break;
    case nlohmann::json::value_t::number_float:
        lua_pushnumber(L, value.get<double>());
        break;
    case nlohmann::json::value_t::string: {
        const auto& text = value.get_ref<const std::string&>();
        lua_pushlstring(L, text.data(), text.size());
        break;
    }
    case nlohmann::json::value_t::array: {
        lua_createtable(L, 0, 0);
        int key = 0;
        for (const auto& element : value) {
            ++key;
            if (element.is_null())
                continue;
            pushJson(L, element, depth + 1);
            lua_rawseti(L, -2, key);
        }
        break;
    }
    case nlohmann::json::value_t::object:
        lua_createtable(L, 0, 0);
        for (const auto& [name, member] : value.items()) {
            if (member.is_null())
                continue;
            lua_pushlstring(L, name.data(), name.size());
            pushJson(L, member, depth + 1);
            lua_rawset(L, -3);
        }
        break;
    default: // null, binary, discarded
        lua_pushnil(L);
        break;
    }
}

nlohmann::json numberToJson(double v)
{
    double whole = 0.0;
    const double fraction = std::modf(v, &whole);
    if (std::isnan(v) || std::isinf(v) || fraction != 0.0)
        return v;
    if (whole >= -twoToThe63 && whole < twoToThe63)
        return static_cast<std::int64_t>(whole);
    return v;
}

// The length operator with __len honoured, which Debian's LuaJIT ignores for tables.
lua_Number tableLength(lua_State* L, int index)
{
    if (!luaL_getmetafield(L, index, "__len"))
        return static_cast<lua_Number>(lua_objlen(L, index));
    lua_pushvalue(L, index);
    lua_call(L, 1, 1);
    const lua_Number n = lua_tonumber(L, -1);
    const bool integral = lua_type(L, -1) == LUA_TNUMBER && std::isfinite(n) && n == std::trunc(n);
    lua_pop(L, 1);
    if (!integral)
        throw sol::error("object length is not an integer");
    return n;
}

class LuaReader {
public:
    explicit LuaReader(lua_State* L) : L_(L) {}

    nlohmann::json read(int index, int depth)
    {
        switch (lua_type(L_, index)) {
        case LUA_TBOOLEAN:
            return lua_toboolean(L_, index) != 0;
        case LUA_TNUMBER:
            return numberToJson(lua_tonumber(L_, index));
        case LUA_TSTRING: {
            std::size_t length = 0;
            const char* text = lua_tolstring(L_, index, &length);
            return std::string(text, length);
        }
        case LUA_TTABLE:
            return readTable(index, depth);
        default: // nil, none, functions, userdata, threads
            return nullptr;
        }
    }

private:
    nlohmann::json readTable(int index, int depth)
    {
        checkDepth(depth, "luaToJson");
        ensureStack(L_);
        const void* self = lua_topointer(L_, index);
        for (const void* open : path_) {
            if (open == self)
                throw sol::error("luaToJson: a table contains itself");
        }
        path_.push_back(self);
        nlohmann::json result = tableLength(L_, index) > 0 ? readArray(index, depth) : readObject(index, depth);
        path_.pop_back();
        return result;
    }

    nlohmann::json readArray(int index, int depth)
    {
        nlohmann::json array = nlohmann::json::array();
        // The length is asked again before each element, as the length operator would be.
        for (lua_Number i = 1; i <= tableLength(L_, index); ++i) {
            lua_pushnumber(L_, i);
            lua_gettable(L_, index);
            array.push_back(read(lua_gettop(L_), depth + 1));
            lua_pop(L_, 1);
        }
        return array;
    }

    nlohmann::json readObject(int index, int depth)
    {
        nlohmann::json object = nullptr;
        lua_pushnil(L_);
        while (lua_next(L_, index) != 0) {
            if (lua_type(L_, -2) != LUA_TSTRING)
                throw sol::error(std::string("luaToJson: a table key must be a string, received ") +
                                 lua_typename(L_, lua_type(L_, -2)));
            std::size_t length = 0;
            const char* key = lua_tolstring(L_, -2, &length);
            object[std::string(key, length)] = read(lua_gettop(L_), depth + 1);
            lua_pop(L_, 1);
        }
        return object;
    }

    lua_State* L_;
    std::vector<const void*> path_;
};

} // namespace

sol::object jsonToLua(const nlohmann::json& value, sol::state_view state)
{
    lua_State* L = state.lua_state();
    sol::object result;
    // Protected: creating tables can raise a Lua memory error.
    auto failure = sol::protected_run(L, [&] {
        pushJson(L, value, 0);
        result = sol::object(L, -1);
    });
    if (failure)
        throw sol::error(*failure);
    return result;
}

nlohmann::json luaToJson(const sol::object& value)
{
    lua_State* L = value.lua_state();
    if (L == nullptr || !value.valid())
        return nullptr;
    nlohmann::json result;
    // Protected: __len and __index metamethods run script code that may raise.
    auto failure = sol::protected_run(L, [&] {
        value.push(L);
        result = LuaReader(L).read(lua_gettop(L), 0);
    });
    if (failure)
        throw sol::error(*failure);
    return result;
}
