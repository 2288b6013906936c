// Runs the application's script modules under LuaJIT without the engine. Each *_test.lua file
// in this directory returns a table of test functions; each function is one test, run in a
// fresh Lua state in which engine_stand_in.lua plays the engine's script globals.
#include <algorithm>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <lua.hpp>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

struct LuaTest {
    std::string file; // stem of the test file
    std::string name; // key of the function in the table it returns
};

void PrintTo(const LuaTest& test, std::ostream* out)
{
    *out << test.file << ".lua: " << test.name;
}

void pushJson(lua_State* L, const nlohmann::json& value);

// Null members and elements leave their key absent, as the engine's data files do.
void pushJsonContainer(lua_State* L, const nlohmann::json& value)
{
    lua_newtable(L);
    int index = 1;
    for (auto it = value.begin(); it != value.end(); ++it, ++index) {
        if (it->is_null())
            continue;
        if (value.is_object())
            lua_pushstring(L, it.key().c_str());
        else
            lua_pushinteger(L, index);
        pushJson(L, *it);
        lua_settable(L, -3);
    }
}

void pushJson(lua_State* L, const nlohmann::json& value)
{
    if (value.is_boolean())
        lua_pushboolean(L, value.get<bool>());
    else if (value.is_number())
        lua_pushnumber(L, value.get<double>());
    else if (value.is_string())
        lua_pushlstring(L, value.get_ref<const std::string&>().data(), value.get_ref<const std::string&>().size());
    else if (value.is_structured())
        pushJsonContainer(L, value);
    else
        lua_pushnil(L);
}

// decode_json(text) -> value, or nil when the text is not JSON.
int decodeJson(lua_State* L)
{
    const nlohmann::json value = nlohmann::json::parse(luaL_checkstring(L, 1), nullptr, false);
    if (value.is_discarded())
        lua_pushnil(L);
    else
        pushJson(L, value);
    return 1;
}

// The engine's bridge rules: a table of length > 0 is an array of its sequence, another
// non-empty table an object, an empty table null; integral numbers are written as integers.
nlohmann::json toJson(lua_State* L, int index)
{
    switch (lua_type(L, index)) {
    case LUA_TBOOLEAN:
        return lua_toboolean(L, index) != 0;
    case LUA_TNUMBER: {
        const double number = lua_tonumber(L, index);
        if (number == static_cast<double>(static_cast<long long>(number)))
            return static_cast<long long>(number);
        return number;
    }
    case LUA_TSTRING:
        return std::string(lua_tostring(L, index), lua_objlen(L, index));
    case LUA_TTABLE:
        break;
    default:
        return nullptr;
    }
    if (index < 0)
        index = lua_gettop(L) + 1 + index;
    nlohmann::json result;
    if (const std::size_t length = lua_objlen(L, index); length > 0) {
        for (std::size_t i = 1; i <= length; ++i) {
            lua_rawgeti(L, index, static_cast<int>(i));
            result.push_back(toJson(L, -1));
            lua_pop(L, 1);
        }
        return result;
    }
    for (lua_pushnil(L); lua_next(L, index) != 0; lua_pop(L, 1)) {
        if (lua_type(L, -2) != LUA_TSTRING)
            throw std::invalid_argument("a table converted as an object has a key that is not a string");
        result[lua_tostring(L, -2)] = toJson(L, -1);
    }
    return result;
}

// encode_json(value) -> the compact JSON text.
int encodeJson(lua_State* L)
{
    bool converted = true;
    {
        std::string text;
        try {
            text = toJson(L, 1).dump();
        } catch (const std::invalid_argument& error) {
            text = error.what();
            converted = false;
        }
        lua_pushlstring(L, text.data(), text.size());
    }
    // Raised only once the C++ objects above are gone.
    return converted ? 1 : lua_error(L);
}

std::string luaError(lua_State* L)
{
    const char* message = lua_tostring(L, -1);
    return message ? message : "(error object is not a string)";
}

// A state with the libraries, the module paths and the engine stand-in; the test file's table
// is left on the stack. Returns the error text, empty on success.
std::string loadTestFile(lua_State* L, const std::string& file)
{
    luaL_openlibs(L);
    lua_register(L, "decode_json", decodeJson);
    lua_register(L, "encode_json", encodeJson);
    const std::string path = std::string(SCRIPT_DIR) + "/?.lua;" + LUA_TEST_DIR + "/?.lua";
    lua_getglobal(L, "package");
    lua_pushstring(L, path.c_str());
    lua_setfield(L, -2, "path");
    lua_pop(L, 1);
    const std::string setUp = "require('engine_stand_in') return dofile('" + std::string(LUA_TEST_DIR) + "/" + file + ".lua')";
    if (luaL_dostring(L, setUp.c_str()) != 0)
        return luaError(L);
    if (!lua_istable(L, -1))
        return file + ".lua does not return a table of tests";
    return {};
}

std::vector<LuaTest> discoverTests()
{
    std::vector<LuaTest> tests;
    for (const auto& entry : fs::directory_iterator(LUA_TEST_DIR)) {
        const std::string stem = entry.path().stem().string();
        if (entry.path().extension() != ".lua" || !stem.ends_with("_test"))
            continue;
        lua_State* L = luaL_newstate();
        if (!loadTestFile(L, stem).empty()) {
            tests.push_back({stem, "Loads"});
        } else {
            for (lua_pushnil(L); lua_next(L, -2) != 0; lua_pop(L, 1)) {
                if (lua_type(L, -2) == LUA_TSTRING && lua_isfunction(L, -1))
                    tests.push_back({stem, lua_tostring(L, -2)});
            }
        }
        lua_close(L);
    }
    std::sort(tests.begin(), tests.end(),
              [](const LuaTest& a, const LuaTest& b) { return a.file + a.name < b.file + b.name; });
    return tests;
}

class ScriptModules : public ::testing::TestWithParam<LuaTest> {};

TEST_P(ScriptModules, Passes)
{
    lua_State* L = luaL_newstate();
    const std::string loadError = loadTestFile(L, GetParam().file);
    ASSERT_TRUE(loadError.empty()) << loadError;
    lua_getglobal(L, "debug");
    lua_getfield(L, -1, "traceback");
    lua_remove(L, -2);
    lua_getfield(L, -2, GetParam().name.c_str());
    if (lua_pcall(L, 0, 0, -2) != 0)
        ADD_FAILURE() << luaError(L);
    lua_close(L);
}

std::string testName(const ::testing::TestParamInfo<LuaTest>& test)
{
    return test.param.file + "_" + test.param.name;
}

INSTANTIATE_TEST_SUITE_P(Lua, ScriptModules, ::testing::ValuesIn(discoverTests()), testName);

} // namespace
