// Table access from C++. A table with a metatable may run script code on access (__index,
// __newindex), so such accesses go through a protected call and fail as C++ exceptions.
#include "sol/state.hpp"

namespace sol {

namespace detail {

namespace {

int protected_gettable(lua_State* L)
{
    // The table is at index 1 and the key at index 2. lua_gettable replaces the key with the
    // value.
    lua_gettable(L, 1);
    return 1;
}

int protected_settable(lua_State* L)
{
    lua_settable(L, 1);
    return 0;
}

bool needs_protection(lua_State* L, int index)
{
    // A non-table value, such as a userdata, is always protected because it may have metamethods.
    // A table without a metatable takes the raw path, which cannot run script code.
    if (lua_type(L, index) != LUA_TTABLE)
        return true;
    if (!lua_getmetatable(L, index))
        return false;
    lua_pop(L, 1);
    return true;
}

[[noreturn]] void throw_top_message(lua_State* L)
{
    const char* message = lua_tostring(L, -1);
    std::string text = message ? message : "unknown error (not a string)";
    lua_pop(L, 1);
    throw error(text);
}

int enumeration_write(lua_State* L)
{
    lua_pushstring(L, "sol: cannot modify the elements of an enumeration table");
    return lua_error(L);
}

} // namespace

void get_field(lua_State* L, int table_index)
{
    // The key is expected on top. On both paths it is replaced by the value.
    if (!needs_protection(L, table_index)) {
        lua_rawget(L, table_index);
        return;
    }
    ensure_stack(L, 3);
    lua_pushcfunction(L, &protected_gettable);
    lua_pushvalue(L, table_index);
    // The stack is now key, function, table, key copy. lua_pcall leaves key and value, and the key
    // is then removed.
    lua_pushvalue(L, -3);
    if (lua_pcall(L, 2, 1, 0) != 0)
        throw_top_message(L);
    lua_remove(L, -2);
}

void set_field(lua_State* L, int table_index)
{
    if (!needs_protection(L, table_index)) {
        lua_rawset(L, table_index);
        return;
    }
    ensure_stack(L, 4);
    lua_pushcfunction(L, &protected_settable);
    lua_pushvalue(L, table_index);
    // The stack is key, value, function, table. Here -4 is the key, and after that push -4 is the
    // value. The pcall consumes the three, and the pop removes the original pair, just as
    // lua_rawset would.
    lua_pushvalue(L, -4);
    lua_pushvalue(L, -4);
    if (lua_pcall(L, 3, 0, 0) != 0)
        throw_top_message(L);
    lua_pop(L, 2);
}

void make_read_only_enum(lua_State* L)
{
    ensure_stack(L, 3);
    // Reads reach the real table through __index, and ordinary writes hit enumeration_write and
    // raise.
    lua_newtable(L);              // the proxy that scripts see, always empty
    lua_createtable(L, 0, 2);     // its metatable
    lua_pushvalue(L, -3);
    lua_setfield(L, -2, "__index");
    lua_pushcfunction(L, &enumeration_write);
    lua_setfield(L, -2, "__newindex");
    lua_setmetatable(L, -2);
    // The proxy takes the original's stack slot. The original stays reachable only as the proxy
    // metatable's __index.
    lua_replace(L, -2);
}

} // namespace detail

table table::store_enum(lua_State* L, std::string_view name, bool read_only) const
{
    if (read_only)
        detail::make_read_only_enum(L);
    table result(L, -1);
    set(name, result);
    return result;
}

table table::create_named(std::string_view name) const
{
    lua_State* L = checked_state();
    detail::stack_guard guard(L);
    lua_newtable(L);
    table result(L, -1);
    set(name, result);
    return result;
}

std::size_t table::size() const
{
    lua_State* L = checked_state();
    detail::stack_guard guard(L);
    push(L);
    // lua_objlen gives the raw border length of a table and ignores any __len.
    return lua_objlen(L, -1);
}

} // namespace sol
