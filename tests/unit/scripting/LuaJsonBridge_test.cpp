// The Lua/JSON bridge in both directions, its refusals, and its round trips.
#include <string>

#include <gtest/gtest.h>

#include "scripting/LuaJsonBridge.h"

namespace {

// Each test gets its own sol::state with the standard libraries open, so globals set here (v,
// same, straight, tree, to_json) do not outlive the test.
class LuaJsonBridgeTest : public ::testing::Test {
protected:
    LuaJsonBridgeTest() { lua.open_libraries(); }

    // Runs "return expr" and hands back its first result; a script error records a failure but
    // lets the case go on.
    sol::object evaluate(const std::string& expression)
    {
        auto result = lua.safe_script("return " + expression);
        EXPECT_TRUE(result.valid()) << expression;
        return result.get<sol::object>();
    }

    // The reader may use the text as scratch space: it gets a copy of its own.
    LuaFromJsonText read(std::string text) { return jsonTextToLua(text, lua); }

    // Builds depth openers and then depth closers; for example ("[", "]", 3) gives "[[[]]]". It is
    // used to reach and pass the nesting limit.
    std::string nested(const std::string& open, const std::string& close, int depth)
    {
        std::string text;
        for (int i = 0; i < depth; ++i)
            text += open;
        for (int i = 0; i < depth; ++i)
            text += close;
        return text;
    }

    sol::state lua;
};

TEST_F(LuaJsonBridgeTest, LuaValuesBecomeJson)
{
    struct Case {
        const char* lua;
        const char* json; // null: converts without an error
    };
    // An empty table has neither list nor key to go by, so it is written as null, as functions,
    // userdata and NaN are. 1.0, 3e9 and 1.7e12 print as integers, while 2^63 prints as a float.
    const Case cases[] = {
        {"nil", "null"},
        {"{}", "null"},
        {"true", "true"},
        {"false", "false"},
        {"1.0", "1"},
        {"-0.0", "0"},
        {"0.5", "0.5"},
        {"3e9", "3000000000"},
        {"1.7e12", "1700000000000"},
        {"2^63", "9.223372036854776e+18"},
        {"0/0", "null"},
        {"'a\\0b'", "\"a\\u0000b\""},
        {"print", "null"},
        {"io.stdout", "null"},
        {"{1, 2, 3}", "[1,2,3]"},
        {"{1, 2, x = 'dropped'}", "[1,2]"},
        // Holes, as nulls inside a JSON list leave them, are written back as nulls: up to the
        // largest key, as long as the holes are not far more than the values.
        {"(function() local t = {'a'} t[3] = 'c' return t end)()", "[\"a\",null,\"c\"]"},
        {"{[2] = 'b', [3] = 'c'}", "[null,\"b\",\"c\"]"},

        {"{a = 1, f = print}", "{\"a\":1,\"f\":null}"},
        {"{{}, {a = {}}}", "[null,{\"a\":null}]"},
        {"(function() local shared = {1} return {shared, shared} end)()", "[[1],[1]]"},
        {"(function() local t = {} local c = t for i = 1, 255 do c.x = {} c = c.x end return t end)()",
         nullptr},
        {"setmetatable({}, {__len = function() return 2 end, __index = function(_, i) return i * 10 end})", "[10,20]"},
    };
    // A null json means only that conversion must not throw. The chain of 256 tables (the outer
    // one plus 255) is within the limit, and 300 is refused in the next test.
    for (const Case& c : cases) {
        if (c.json == nullptr)
            EXPECT_NO_THROW(luaToJson(evaluate(c.lua))) << c.lua;
        else
            EXPECT_EQ(luaToJson(evaluate(c.lua)).dump(), c.json) << c.lua;
    }
    // 1.0 becomes a JSON integer and 0.5 a float, which is why dump prints "1" and "0.5".
    EXPECT_TRUE(luaToJson(evaluate("1.0")).is_number_integer());
    EXPECT_TRUE(luaToJson(evaluate("0.5")).is_number_float());

    // Numbered keys with more holes between them than values are names, not a list: beyond
    // maxListHoles they are refused as any key that is not a string is.
    const nlohmann::json sparse = luaToJson(evaluate("{[4097] = 'x'}"));
    // One value after 4096 holes is still a list, padded with nulls to 4097 entries. With 4097
    // holes the key counts as a name and is refused.
    ASSERT_TRUE(sparse.is_array());
    EXPECT_EQ(sparse.size(), 4097u);
    EXPECT_EQ(sparse.back(), "x");
    EXPECT_THROW(luaToJson(evaluate("{[4098] = 'x'}")), sol::error);
}

TEST_F(LuaJsonBridgeTest, UnconvertibleTablesAreRefusedWithAnError)
{
    struct Case {
        std::string lua;
        const char* message;
    };
    // Lua's own errors from __len pass through unchanged. "length broke" is raised with level 0,
    // so it carries no position. A table holding itself, directly or through another table, gives
    // the same message.
    const Case cases[] = {
        {"{[0] = 'a'}", "luaToJson: a table key must be a string, received number"},
        {"{[2.5] = 'b'}", "luaToJson: a table key must be a string, received number"},
        {"setmetatable({}, {__len = function() return 1.5 end})", "object length is not an integer"},
        {"(function() local t = {} t.self = t return t end)()", "luaToJson: a table contains itself"},
        {"(function() local a, b = {}, {} a[1] = b b[1] = a return a end)()", "luaToJson: a table contains itself"},
        {"(function() local t = {} local c = t for i = 1, 300 do c.x = {} c = c.x end return t end)()",
         "luaToJson: nesting deeper than 256 levels"},
        {"setmetatable({}, {__len = function() error('length broke', 0) end})", "length broke"},
    };
    // Each case must throw sol::error with exactly this text. Returning normally is a failure, and
    // an exception of another type escapes the loop and fails the test.
    for (const Case& c : cases) {
        try {
            luaToJson(evaluate(c.lua));
            ADD_FAILURE() << "no error for " << c.lua.substr(0, 60);
        } catch (const sol::error& e) {
            EXPECT_EQ(std::string(e.what()), c.message) << c.lua.substr(0, 60);
        }
    }
}

TEST_F(LuaJsonBridgeTest, JsonBecomesLuaValues)
{
    struct Case {
        const char* json;
        const char* check; // a Lua expression over v that must be true
    };
    // Null members leave no key, numeric-looking keys stay strings, and 18446744073709551615
    // becomes the double 2^64.
    const Case cases[] = {
        {"null", "v == nil"},
        {"true", "v == true"},
        {"2.0", "v == 2"},
        {"3000000000", "v == 3e9"},
        {"18446744073709551615", "v == 2^64"},
        {"\"a\\u0000b\"", "v == 'a\\0b'"},
        {"[1, null, 3]", "v[1] == 1 and v[2] == nil and v[3] == 3"},
        {"{\"1\": \"a\"}", "v['1'] == 'a' and v[1] == nil"},
        {"{\"a\": null}", "next(v) == nil"},
        {"[]", "next(v) == nil"},
    };
    for (const Case& c : cases) {
        // v is set as a global so the check expression can read it.
        lua["v"] = jsonToLua(nlohmann::json::parse(c.json), lua);
        EXPECT_TRUE(lua.safe_script(std::string("return ") + c.check).get<bool>()) << c.json;
    }
}

TEST_F(LuaJsonBridgeTest, RoundTrips)
{
    struct Case {
        const char* json;
        const char* back;
    };
    // Empty containers are the only cases that change: they return as null, because an empty Lua
    // table is written as null. 2.0 returns as 2.
    const Case cases[] = {
        {"{\"1\":\"a\"}", "{\"1\":\"a\"}"},
        {"2.0", "2"},
        {"[true,false]", "[true,false]"},
        {"{\"a\":[1,2,{\"b\":\"c\"}],\"d\":2.5}", "{\"a\":[1,2,{\"b\":\"c\"}],\"d\":2.5}"},
        {"1700000000123", "1700000000123"},
        {"{}", "null"},
        {"[]", "null"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(luaToJson(jsonToLua(nlohmann::json::parse(c.json), lua)).dump(), c.back) << c.json;
}

TEST_F(LuaJsonBridgeTest, DeepJsonIsRefused)
{
    // 300 nested arrays is past the 256 levels jsonToLua takes.
    const auto deep = nlohmann::json::parse(nested("[", "]", 300));
    EXPECT_THROW(jsonToLua(deep, lua), sol::error);
}

// Text read straight into Lua gives what parsing to a tree and jsonToLua gave, and the same
// parse errors.
TEST_F(LuaJsonBridgeTest, TextReadStraightIntoLuaIsWhatTheTreeGave)
{
    // Deep equality over both key sets. (a ~= a and b ~= b) lets NaN match NaN, and the second
    // loop catches keys found only in b.
    lua.safe_script(R"(
        function same(a, b)
            if type(a) ~= type(b) then return false end
            if type(a) ~= 'table' then return a == b or (a ~= a and b ~= b) end
            for k, v in pairs(a) do if not same(v, b[k]) then return false end end
            for k in pairs(b) do if a[k] == nil then return false end end
            return true
        end
    )");
    // Starts from "256" and wraps it 256 times; after two wraps it reads {"k": {"k": 256}}.
    std::string deepObject = "256";
    for (int i = 0; i < 256; ++i)
        deepObject = "{\"k\": " + deepObject + "}";
    // The texts include duplicate keys with a null, a number or an object last. They also include
    // numbers past int64 and uint64, underflow to zero, a byte-order mark, and 70000-byte runs
    // between escapes. 257 nested arrays and deepObject must convert; 258 arrays are refused
    // further down.
    const std::string texts[] = {
        "null", "true", "false", "0", "-0", "-0.0", "2.0", "1e300", "5e-324", "-9223372036854775808",
        "18446744073709551615", "\"\"", "\"a\\u0000b \\u2028 \\ud83c\\udf48 \\\" \\\\ \xE5\xBA\x8A\"",
        "[]", "{}", "[1, null, 3]", "[null]", "[[], {}, [[]]]", "{\"1\": \"a\", \"2\": {\"text\": \"b\", \"ts\": 1.5}}",
        "{\"a\": 1, \"a\": null}", "{\"a\": null, \"a\": 2}", "{\"a\": {\"x\": 1}, \"a\": 3}", "{\"k\": null}",
        "{\"history\": null, \"setting\": {\"startup\": true}}", " \r\n\t{ \"crlf\" : [ 1 ,\r\n 2 ] } \n",
        nested("[", "]", 257), deepObject,
        // Escapes at either end and side by side, in keys too, and every form of number.
        "\"\\n\"", "\"\\t\\\\x\\/\\b\\f\\r\\\"\"", "\"\\u00e9\\u4E2D\\ud83d\\ude00\\u0041\"",
        "{\"k\\u0065y\": 1, \"a\\\"b\": [\"\\\"\", \"\xC3\xA9\\n\xF0\x9F\x98\x80\"]}", "1.5e3", "1E+2",
        "-1.25e-2", "0.1", "1e-400", "18446744073709551616", "-9223372036854775809", "[0, -0, 1e1, 10]",
        "\xEF\xBB\xBF{\"after a byte-order mark\": 1}",
        "[\"a\\nb\", 1234567890123456789012345678901234567890123456789012345678901234567890123456789]",
        "\"" + std::string(70000, 'x') + "\\n" + std::string(70000, 'y') + "\\u00e9\\n\"",
    };
    for (const std::string& text : texts) {
        const LuaFromJsonText straight = read(text);
        // Either error stops the test, since comparing against the tree would then mean nothing.
        ASSERT_FALSE(straight.parseError) << text << ": " << *straight.parseError;
        ASSERT_FALSE(straight.conversionError) << text;
        lua["straight"] = straight.value;
        lua["tree"] = jsonToLua(nlohmann::json::parse(text), lua);
        EXPECT_TRUE(lua.safe_script("return same(straight, tree)").get<bool>()) << text;
    }
}

TEST_F(LuaJsonBridgeTest, TextReadStraightIntoLuaFailsAsTheTreeDid)
{
    // Texts the library rejects, with comments not allowed (the fourth argument of parse below is
    // false), so "// c\n{}" is broken too.
    const std::string broken[] = {
        "", " ", "{", "[1,]", "{} x", "// c\n{}", "{'a': 1}", "01", "tru", "\"\xFF\"", "\"\x01\"", "\"\\ud800\"",
        "[1] [2]", "{\"a\" 1}", nested("[", "]", 300).substr(1),
        "\"\\x\"", "\"\\u12\"", "\"\\u12G4\"", "\"\\udc00\"", "\"\\ud800\\u0041\"", "\"\\ud800x\"", "\"abc",
        "\"a\tb\"", "\"\xC0\xAF\"", "\"\xED\xA0\x80\"", "\"\xF4\x90\x80\x80\"", "\"\xE2\x82\"", "[1 2]",
        "{\"a\": 1,}", "[,1]", "{\"a\": }", "-", "1.", "1e", "1e+", "-x", ".5", "+1", "0x10", "nul", "truex",
        "[true false]", std::string("[\0]", 3),
    };
    for (const std::string& text : broken) {
        std::string expected;
        try {
            const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, true, false);
        } catch (const nlohmann::json::parse_error& error) {
            expected = error.what();
        }
        // Makes sure the library really rejects the text; otherwise "" would match a missing
        // parseError and the case would pass without checking anything.
        ASSERT_FALSE(expected.empty()) << text;
        EXPECT_EQ(read(text).parseError.value_or(""), expected) << text;
    }

    // A number beyond a double is the library's own error, not a parse error.
    for (const std::string text : {"1e400", "[-1e400]"}) {
        // 1e400 overflows a double: the library throws out_of_range, and read must raise a
        // sol::error with the same text instead of setting parseError.
        std::string expected;
        try {
            const nlohmann::json parsed = nlohmann::json::parse(text);
        } catch (const nlohmann::json::out_of_range& error) {
            expected = error.what();
        }
        try {
            static_cast<void>(read(text));
            ADD_FAILURE() << "no error for " << text;
        } catch (const sol::error& error) {
            EXPECT_EQ(std::string(error.what()), expected);
        }
    }

    // Too deep: the whole text is parsed first, so a parse error further on still wins.
    const LuaFromJsonText deep = read(nested("[", "]", 258));
    // 258 nested arrays parse, so the failure is a conversion error, not a parse error.
    EXPECT_FALSE(deep.parseError);
    EXPECT_EQ(deep.conversionError.value_or(""), "jsonToLua: nesting deeper than 256 levels");
    // With a trailing comma the parse error is reported, even though the depth alone would also be
    // refused.
    const LuaFromJsonText deepAndBroken = read(nested("[", "]", 300) + ",");
    EXPECT_TRUE(deepAndBroken.parseError);
    // A read that fails partway through a list must pop whatever it pushed.
    const int top = lua_gettop(lua.lua_state());
    static_cast<void>(read("{\"a\": [1, 2"));
    EXPECT_EQ(lua_gettop(lua.lua_state()), top) << "a failed read leaves the stack as it was";
}

TEST_F(LuaJsonBridgeTest, ARefusalInsideABoundFunctionIsALuaErrorScriptsCanCatch)
{
    // luaToJson's sol::error thrown inside a bound function surfaces as a Lua error carrying the
    // message.
    lua.set_function("to_json", [](sol::object value) { return luaToJson(value).dump(); });
    // pcall catches the refusal, and the later to_json call in the same script still works.
    auto result = lua.safe_script("local ok, e = pcall(to_json, {[0] = 1}) return ok, e, to_json({x = 1})");
    ASSERT_TRUE(result.valid());
    EXPECT_FALSE(result.get<bool>(0));
    EXPECT_EQ(result.get<std::string>(1), "luaToJson: a table key must be a string, received number");
    EXPECT_EQ(result.get<std::string>(2), "{\"x\":1}");
}

} // namespace
