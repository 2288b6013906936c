// The state: libraries, pairs, enumeration tables, protected calls, chunk names, table access.
#include <string>
#include <utility>
#include <vector>

#include <gmock/gmock.h>

#include "LuaTestState.h"

namespace {

class StateTest : public soltest::LuaTestState {};

TEST_F(StateTest, LibrariesAreOpenUnderTheirNames)
{
    struct Case {
        const char* expression;
        const char* result;
    };
    // base is the same table as _G, bit32 and bit are one table registered under both names, ffi
    // and jit are loaded, and utf8 is absent.
    const Case cases[] = {
        {"base == _G", "true"},
        {"bit32 == bit and package.loaded.bit32 == bit", "true"},
        {"bit32.band(6, 3)", "2"},
        {"type(coroutine.create)", "function"},
        {"type(ffi) == 'table' and package.loaded.ffi == ffi", "true"},
        {"type(jit.version)", "string"},
        {"package.loaded.jit == jit and require('jit') == jit", "true"},
        {"utf8", "nil"},
        {"package.loaded.string == string", "true"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run<std::string>("return tostring(" + std::string(c.expression) + ")"), c.result) << c.expression;
}

TEST_F(StateTest, PairsHonoursPairsMetamethods)
{
    // The __pairs iterator yields a single pair and then stops, and pairs follows it instead of
    // the real, empty table.
    EXPECT_EQ(run<std::string>("local t = setmetatable({}, {__pairs = function(self)\n"
                               "  return function(_, k) if not k then return 1, 'custom' end end, self, nil end})\n"
                               "local out = '' for k, v in pairs(t) do out = out .. k .. v end return out"),
              "1custom");
    // Hash and array entries are both visited: a, b and index 1.
    EXPECT_EQ(run<int>("local n = 0 for k, v in pairs({a = 1, b = 2, 3}) do n = n + 1 end return n"), 3);
    // Only the ending is fixed, because the message starts with a location prefix.
    EXPECT_THAT(errorOf("pairs(nil)"), ::testing::EndsWith("bad argument #1 to 'pairs' (table expected, got nil)"));
}

TEST_F(StateTest, ReadOnlyEnumerationsRefuseWritesAndIterateAsEmpty)
{
    // The enumeration is created inside a named table, reached as input.Key.
    lua.create_named_table("input").new_enum("Key", {std::pair<std::string_view, int>{"None", 0}, {"Tilde", 27}});
    EXPECT_EQ(run<int>("return input.Key.Tilde"), 27);
    // An unknown name reads as nil rather than raising.
    EXPECT_EQ(run<std::string>("return tostring(input.Key.Missing)"), "nil");
    // Writes to an existing key and to a new key are both refused, and nothing changes.
    EXPECT_EQ(errorOf("input.Key.Tilde = 5"), "sol: cannot modify the elements of an enumeration table");
    EXPECT_EQ(errorOf("input.Key.Other = 5"), "sol: cannot modify the elements of an enumeration table");
    EXPECT_EQ(run<int>("return input.Key.Tilde"), 27);
    EXPECT_EQ(run<std::string>("return tostring(input.Key.Other)"), "nil");
    // Neither pairs, the length operator nor next sees any entry.
    EXPECT_EQ(run<int>("local n = 0 for k in pairs(input.Key) do n = n + 1 end return n + #input.Key"), 0);
    EXPECT_EQ(run<std::string>("return tostring(next(input.Key))"), "nil");
}

TEST_F(StateTest, EnumerationsCanBeMadeFromARunTimeList)
{
    // Names and values are built at run time: Name0=0, Name1=10, Name2=20.
    std::vector<std::pair<std::string, int>> names;
    for (int i = 0; i < 3; ++i)
        names.emplace_back("Name" + std::to_string(i), i * 10);
    lua.globals().new_enum("Listed", names);
    EXPECT_EQ(run<int>("return Listed.Name2"), 20);
    EXPECT_EQ(errorOf("Listed.Name0 = 1"), "sol: cannot modify the elements of an enumeration table");
}

TEST_F(StateTest, WritableEnumerationsArePlainTables)
{
    // The false argument makes an ordinary table, so reassigning On succeeds.
    lua.globals().new_enum<false>("Mode", "On", 1, "Off", 0);
    EXPECT_EQ(run<int>("Mode.On = 5 return Mode.On"), 5);
}

TEST_F(StateTest, FailedProtectedCallsCarryATraceback)
{
    // The "=" chunk name is used as written, so errors read "script:1:".
    sol::protected_function fails = lua.load("local function inner() error('broken') end inner()", "=script");
    auto result = fails();
    ASSERT_FALSE(result.valid());
    EXPECT_EQ(result.status(), sol::call_status::runtime);
    sol::error err = result;
    std::string text = err.what();
    // The text starts with the message and the location, followed by a traceback.
    EXPECT_EQ(text.rfind("script:1: broken\nstack traceback:", 0), 0u) << text;

    // An error value that is not a string yields the default handler's generic message.
    sol::protected_function throwsTable = lua.load("error({})");
    sol::error unknown = throwsTable();
    EXPECT_EQ(std::string(unknown.what()).rfind("An unknown error has triggered the default error handler", 0), 0u);
}

// Reading results inside the block and then leaving it restores the stack top measured before the
// call.
TEST_F(StateTest, CallResultsLeaveTheStackAsTheyFoundIt)
{
    int top = lua_gettop(lua.lua_state());
    {
        sol::protected_function f = lua.load("return 1, 'two', nil");
        auto result = f();
        ASSERT_TRUE(result.valid());
        // The trailing nil counts as a result, and index 3, past the last result, is none.
        EXPECT_EQ(result.return_count(), 3);
        EXPECT_EQ(result.get<int>(0), 1);
        EXPECT_EQ(result.get<std::string>(1), "two");
        EXPECT_EQ(result.get_type(2), sol::type::lua_nil);
        EXPECT_EQ(result.get_type(3), sol::type::none);
    }
    EXPECT_EQ(lua_gettop(lua.lua_state()), top);
}

TEST_F(StateTest, ChunksWithoutANameAreNamedAfterTheirCode)
{
    // An unnamed chunk is named after its own code, in the [string "..."] form.
    auto shortChunk = lua.load("syntax error here");
    ASSERT_FALSE(shortChunk.valid());
    EXPECT_EQ(shortChunk.status(), sol::call_status::syntax);
    EXPECT_NE(shortChunk.error_message().find("[string \"syntax error here\"]:1:"), std::string::npos)
        << shortChunk.error_message();

    // The 13-character prefix plus 600 'a' makes 613 characters; the recorded source keeps 508 of
    // them and adds "...".
    std::string code = "error('x') --" + std::string(600, 'a');
    sol::protected_function longChunk = lua.load(code);
    lua_Debug info{};
    // lua_getinfo with ">" takes the function from the stack top, so it is pushed first.
    longChunk.push();
    lua_getinfo(lua.lua_state(), ">S", &info);
    EXPECT_EQ(std::string(info.source), code.substr(0, 508) + "...");
}

TEST_F(StateTest, TableAccessThatRaisesBecomesAnExceptionNotAPanic)
{
    // Reads and writes through these metamethods raise Lua errors.
    sol::table guarded = run<sol::table>("return setmetatable({}, {__index = function() error('no reads') end,\n"
                                         "__newindex = function() error('no writes') end})");
    // Both accesses throw sol::error to C++, and the state still runs code afterwards.
    EXPECT_THROW(guarded.get<sol::object>("key"), sol::error);
    EXPECT_THROW(guarded.set("key", 1), sol::error);
    EXPECT_EQ(run<int>("return 1 + 1"), 2);
}

TEST_F(StateTest, ProtectedRunReportsLuaErrorsAndExceptions)
{
    lua_State* L = lua.lua_state();
    // protected_run returns the message of a Lua error or of a thrown sol::error, and nothing when
    // the callable returns normally.
    auto luaFailure = sol::protected_run(L, [L] { luaL_error(L, "raised inside"); });
    ASSERT_TRUE(luaFailure.has_value());
    EXPECT_EQ(*luaFailure, "raised inside");
    auto cppFailure = sol::protected_run(L, [] { throw sol::error("thrown inside"); });
    ASSERT_TRUE(cppFailure.has_value());
    EXPECT_EQ(*cppFailure, "thrown inside");
    EXPECT_FALSE(sol::protected_run(L, [] {}).has_value());
}

TEST_F(StateTest, ReferencesMadeInsideACoroutineOutliveIt)
{
    sol::protected_function keep;
    lua.set_function("keep", [&keep](sol::protected_function f) { keep = f; });
    // The function is created inside a coroutine and stored by C++. It still runs after the
    // coroutine has finished and a full collection has run.
    run<int>("local co = coroutine.create(function() keep(function() return 'still here' end) end)\n"
             "coroutine.resume(co) return 0");
    lua.collect_garbage();
    auto result = keep();
    ASSERT_TRUE(result.valid());
    EXPECT_EQ(result.get<std::string>(), "still here");
}

TEST_F(StateTest, ProxiesReadAndWriteNestedFields)
{
    lua["outer"] = lua.create_table();
    lua["outer"]["inner"] = 5;
    EXPECT_EQ(lua["outer"]["inner"].get<int>(), 5);
    // A missing nested key is reported as invalid rather than raising.
    EXPECT_FALSE(lua["outer"]["missing"].valid());
    // A proxy converts implicitly to the C++ type it is assigned to.
    int value = lua["outer"]["inner"];
    EXPECT_EQ(value, 5);
}

} // namespace
