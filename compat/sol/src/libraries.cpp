// Opening LuaJIT's libraries under the names the engine asks for.
#include "sol/state.hpp"

namespace sol {

namespace {

// pairs as Lua 5.2 has it: a __pairs metamethod decides what is iterated. Upvalue 1 is next.
int pairs_honouring_metamethod(lua_State* L)
{
    if (luaL_getmetafield(L, 1, "__pairs")) {
        lua_pushvalue(L, 1);
        lua_call(L, 1, 3);
        return 3;
    }
    luaL_checktype(L, 1, LUA_TTABLE);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, 1);
    lua_pushnil(L);
    return 3;
}

void replace_pairs(lua_State* L)
{
    lua_getglobal(L, "next");
    lua_pushcclosure(L, &pairs_honouring_metamethod, 1);
    lua_setglobal(L, "pairs");
}

// Runs the library opener, keeps the library in package.loaded[name] and, when asked, in the
// global name. An opener that registered its table itself may return something else (LuaJIT's
// jit opener returns its version text): the registered table is the library then.
void require_library(lua_State* L, const char* name, lua_CFunction opener, bool set_global)
{
    lua_pushcfunction(L, opener);
    lua_pushstring(L, name);
    lua_call(L, 1, 1);
    luaL_findtable(L, LUA_REGISTRYINDEX, "_LOADED", 16);
    lua_getfield(L, -1, name);
    if (!lua_istable(L, -3) && lua_istable(L, -1)) {
        lua_replace(L, -3);
    } else {
        lua_pop(L, 1);
        lua_pushvalue(L, -2);
        lua_setfield(L, -2, name);
    }
    lua_pop(L, 1);
    if (set_global) {
        lua_pushvalue(L, -1);
        lua_setglobal(L, name);
    }
    lua_pop(L, 1);
}

void open_library(lua_State* L, lib library)
{
    switch (library) {
    case lib::base:
        require_library(L, "base", luaopen_base, true);
        replace_pairs(L);
        break;
    case lib::package: require_library(L, "package", luaopen_package, true); break;
    case lib::coroutine: break; // LuaJIT's base library opens coroutine
    case lib::string: require_library(L, "string", luaopen_string, true); break;
    case lib::os: require_library(L, "os", luaopen_os, true); break;
    case lib::math: require_library(L, "math", luaopen_math, true); break;
    case lib::table: require_library(L, "table", luaopen_table, true); break;
    case lib::debug: require_library(L, "debug", luaopen_debug, true); break;
    case lib::bit32: require_library(L, "bit32", luaopen_bit, true); break; // also stays bit
    case lib::io: require_library(L, "io", luaopen_io, true); break;
    case lib::ffi: require_library(L, "ffi", luaopen_ffi, true); break;
    // LuaJIT's opener sets the global jit itself; nothing here adds one.
    case lib::jit: require_library(L, "jit", luaopen_jit, false); break;
    case lib::utf8: break; // LuaJIT has no utf8 library
    }
}

} // namespace

void state_view::open_libraries(std::initializer_list<lib> libraries) const
{
    static constexpr lib all[] = {lib::base, lib::package, lib::coroutine, lib::string, lib::os,  lib::math, lib::table,
                                  lib::debug, lib::bit32, lib::io,   lib::ffi,  lib::jit,  lib::utf8};
    lua_State* L = lua_state();
    auto failure = protected_run(L, [&] {
        if (libraries.size() == 0) {
            for (lib library : all)
                open_library(L, library);
        } else {
            for (lib library : libraries)
                open_library(L, library);
        }
    });
    if (failure)
        throw error(*failure);
}

} // namespace sol
