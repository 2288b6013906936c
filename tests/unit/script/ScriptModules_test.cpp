// Runs the tests of the script modules that use no engine global (see LuaTestFiles.h) under
// plain LuaJIT, each in a fresh Lua state with only the libraries and the module paths.
#include <string>

#include <gtest/gtest.h>
#include <lua.hpp>

#include "LuaTestFiles.h"

namespace {

using luatest::LuaTest;

std::string luaError(lua_State* L)
{
    const char* message = lua_tostring(L, -1);
    return message ? message : "(error object is not a string)";
}

// Runs one test function of a file; returns the error text, empty when it passes.
std::string runTest(lua_State* L, const LuaTest& test)
{
    luaL_openlibs(L);
    const std::string path = std::string(SCRIPT_DIR) + "/?.lua;" + LUA_TEST_DIR + "/?.lua";
    lua_getglobal(L, "package");
    lua_pushstring(L, path.c_str());
    lua_setfield(L, -2, "path");
    lua_pop(L, 1);
    lua_getglobal(L, "debug");
    lua_getfield(L, -1, "traceback");
    lua_remove(L, -2);
    const std::string file = std::string(LUA_TEST_DIR) + "/" + test.file + ".lua";
    if (luaL_dofile(L, file.c_str()) != 0)
        return luaError(L);
    if (!lua_istable(L, -1))
        return test.file + ".lua does not return a table of tests";
    lua_getfield(L, -1, test.name.c_str());
    lua_remove(L, -2);
    if (lua_pcall(L, 0, 0, -2) != 0)
        return luaError(L);
    return {};
}

class ScriptModules : public ::testing::TestWithParam<LuaTest> {};

TEST_P(ScriptModules, Passes)
{
    lua_State* L = luaL_newstate();
    const std::string error = runTest(L, GetParam());
    lua_close(L);
    EXPECT_EQ(error, "");
}

INSTANTIATE_TEST_SUITE_P(Lua, ScriptModules, ::testing::ValuesIn(luatest::testsIn(LUA_TEST_DIR)), luatest::testName);

} // namespace
