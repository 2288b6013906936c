// The direct writer of Lua values against the path it stands in for (luaToJson, then
// JsonFileWriter): the same bytes for every plain document, and every kind of value it leaves
// to that path.
#include "services/JsonFileWriterLua.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "scripting/LuaJsonBridge.h"
#include "services/JsonFileWriter.h"

namespace {

// Each test gets a fresh sol::state; direct and throughTree take the same sol::object, so any
// difference between the two paths shows up as a byte mismatch.
class JsonFileWriterLuaTest : public ::testing::Test {
protected:
    // The cases need the standard libraries: string.rep, math.random, io.stdout, coroutine.create
    // and print.
    JsonFileWriterLuaTest() { lua.open_libraries(); }

    sol::object evaluate(const std::string& expression)
    {
        // Prefixing "return" turns the expression into the chunk's result; only the first 80
        // characters go into a failure message, which keeps the long cases readable.
        auto result = lua.safe_script("return " + expression);
        EXPECT_TRUE(result.valid()) << expression.substr(0, 80);
        return result.get<sol::object>();
    }

    // The direct writer's text, or nothing when it leaves the value to the tree.
    std::optional<std::string> direct(const sol::object& value)
    {
        lua_State* L = lua.lua_state();
        std::string text;
        bool written = false;
        // protected_run catches a Lua error raised during the push or the write and hands back its
        // message, so an error fails the test instead of unwinding through it.
        const auto failure = sol::protected_run(L, [&] {
            value.push(L);
            // The writer takes the stack index of the value just pushed and a sink that appends
            // each chunk; its result tells whether it wrote the value or declined it.
            written = JsonFileWriterLua(L, [&text](std::string_view chunk) { text.append(chunk); }).write(lua_gettop(L));
        });
        // gtest evaluates the streamed message only when the check fails, so the message is read
        // only when it exists.
        EXPECT_FALSE(failure) << *failure;
        // Whatever text a declined write appended is dropped along with the result.
        if (!written)
            return std::nullopt;
        return text;
    }

    // Reference path: the value is first turned into a json tree by luaToJson, then streamed by
    // JsonFileWriter.
    static std::string throughTree(const sol::object& value)
    {
        std::string text;
        JsonFileWriter([&text](std::string_view chunk) { text.append(chunk); }).write(luaToJson(value));
        return text;
    }

    // As a fixture member, the state is destroyed only after every sol::object made in a test
    // body.
    sol::state lua;
};

// Every case must be written directly, and byte for byte like the tree path. The cases include
// integer and float edges (2^53 + 1, 2^63, -0.0, infinities, NaN), control bytes, broken and
// overlong UTF-8, multi-megabyte strings, functions, userdata and threads as values, one table
// reached three times, and 256 levels of nesting.
TEST_F(JsonFileWriterLuaTest, PlainValuesGiveTheBytesOfTheTreePath)
{
    const std::string cases[] = {
        "nil", "true", "false", "0", "-0.0", "42", "-7", "2^31", "2^53", "2^53 + 1", "2^63", "-2^63", "3e9",
        "1e300", "-1e300", "5e-324", "0.1", "1/3", "1700000000.123456", "1e15 + 0.5", "1/0", "-1/0", "0/0",
        "''", "'plain'", "'quote\" back\\\\ slash/ del\\127'", "'\\0\\1\\31 \\b\\f\\n\\r\\t end'",
        "'\\229\\186\\138\\229\\137\\141 CJK'", "'\\240\\159\\141\\136 emoji \\226\\156\\168'",
        "'line\\226\\128\\168separator \\226\\128\\169paragraph'", "'bad \\255 byte'", "'cut \\229\\186'",
        "'overlong \\192\\175'", "'surrogate \\237\\160\\128'", "'\\239\\187\\191 bom'",
        "string.rep('ab\"\\n\\229\\186\\138', 300000)", "string.rep('x', 3000000) .. '\\255'",
        "{}", "{{}}", "{{}, {{}}}", "{1, 2, 3}", "{'a', {b = 1}, {2.5}, true}",
        "{a = {}, b = {x = {}, y = {1}}}", "{f = print, u = io.stdout, t = coroutine.create(print), n = 1}",
        "{print, io.stdout}",
        "{tags = {[1] = 'x', [3] = 'y'}, lead = {[2] = 'b'}, far = {[4097] = 'x'}}",
        "{b = 1, a = 2, B = 3, ['\\195\\169'] = 4, ['a\\0'] = 5, [''] = 6, ['a '] = 7, aa = 8, ['\\255'] = 9}",
        "{history = {['1'] = {text = 'first', ts = 1700000000.5}, ['2'] = {text = 'caf\\195\\169', ts = 1700000001}},"
        " setting = {startup = true}}",
        "(function() local shared = {1, {x = 'y'}} return {shared, shared, {k = shared}} end)()",
        "(function() local t = {} local c = t for i = 1, 256 do c.x = {} c = c.x end c.x = 1 return t end)()",
        "(function() local t = {} for i = 1, 3000 do t[tostring(i)] = {text = string.rep('w', i % 97) .. i,"
        " ts = 1.7e9 + i / 8} end return {history = t} end)()",
    };
    for (const std::string& expression : cases) {
        const sol::object value = evaluate(expression);
        const auto written = direct(value);
        // ASSERT stops before the dereference below when the value was declined.
        ASSERT_TRUE(written.has_value()) << expression.substr(0, 80);
        EXPECT_EQ(*written, throughTree(value)) << expression.substr(0, 80);
    }
}

// Random documents: strings whose escapes, multi-byte characters and broken sequences fall at
// every position of the eight-byte steps, numbers of every form, nesting of both kinds.
TEST_F(JsonFileWriterLuaTest, RandomDocumentsGiveTheBytesOfTheTreePath)
{
    // Defines a global random_value seeded with 11, so the 2000 documents are the same on each
    // run. Past depth 3 only the scalar kinds 1 to 4 are drawn. Kind 2 multiplies a listed number
    // by 1 or by a random fraction, and kind 4 draws integers within plus or minus 2^40.
    lua.safe_script(R"(
        math.randomseed(11)
        local pieces = {'a', 'b', ' ', '"', '\\', '\n', '\1', '\127', '/', '\195\169', '\229\186\138',
                        '\240\159\141\136', '\226\128\168', '\255', '\128', '\237'}
        local function text()
            local parts = {}
            for i = 1, math.random(0, 24) do parts[i] = pieces[math.random(#pieces)] end
            return table.concat(parts)
        end
        local numbers = {0, -0.0, 1, -1, 0.5, 1e300, 5e-324, 2^63, -2^63, 2^53 + 1, 1/0, 0/0, 1700000000.25}
        function random_value(depth)
            local kind = math.random(depth > 3 and 4 or 6)
            if kind == 1 then return text()
            elseif kind == 2 then return numbers[math.random(#numbers)] * (math.random(2) == 1 and 1 or math.random())
            elseif kind == 3 then return math.random(2) == 1
            elseif kind == 4 then return math.random(-2^40, 2^40)
            elseif kind == 5 then
                local list = {}
                for i = 1, math.random(0, 5) do list[i] = random_value(depth + 1) end
                return list
            end
            local object = {}
            for _ = 1, math.random(0, 5) do object[text()] = random_value(depth + 1) end
            return object
        end
    )");
    for (int i = 0; i < 2000; ++i) {
        const sol::object value = evaluate("random_value(0)");
        const auto written = direct(value);
        ASSERT_TRUE(written.has_value()) << "document " << i;
        // ASSERT stops at the first mismatch and reports its index.
        ASSERT_EQ(*written, throughTree(value)) << "document " << i;
    }
}

// Each value here holds something the direct writer declines: a metatable, a key of 0 or true,
// list entries mixed with other keys, a far index beside a list, a cycle, or 257 levels where 256
// are written. Only the refusal is checked, not the tree's output.
TEST_F(JsonFileWriterLuaTest, WhatItCannotWriteAsItReadsIsLeftToTheTree)
{
    const std::string cases[] = {
        "setmetatable({}, {})",
        "{inner = setmetatable({1, 2}, {__len = function() return 1 end})}",
        "{[0] = 'b', [3] = 'c'}",
        "{a = 1, [true] = 2}",
        "{1, 2, x = 'would be lost'}",
        "{1, 2, [10000] = 'would be lost'}",
        "{{1, [0] = 'would be lost'}}",
        "(function() local t = {} t.self = t return t end)()",
        "(function() local a, b = {}, {} a[1] = b b[1] = a return a end)()",
        "(function() local t = {} local c = t for i = 1, 257 do c.x = {} c = c.x end return t end)()",
    };
    for (const std::string& expression : cases)
        EXPECT_FALSE(direct(evaluate(expression)).has_value()) << expression;
}

// The collector is held while a document is written, so whatever the walk made in the script's
// heap would be garbage that no step of the collector was asked to pay for: after every save of
// the history it would pile up. The second write is measured, once the first has grown the stack.
TEST_F(JsonFileWriterLuaTest, WritingMakesNothingInTheScriptHeap)
{
    // The value is built before measuring, so the heap it takes is not counted.
    const sol::object value = evaluate(
        "(function() local t = {} for i = 1, 3000 do t[tostring(i)] = {text = 'copy ' .. i, ts = 1.7e9 + i / 8} end"
        " return {history = t, setting = {startup = false}, list = {{1}, {2, {3}}}} end)()");
    lua_State* L = lua.lua_state();
    // LUA_GCCOUNT gives whole kilobytes and LUA_GCCOUNTB the bytes left over: 2 KB plus 100 bytes
    // gives 2148.
    const auto heapBytes = [L] { return lua_gc(L, LUA_GCCOUNT, 0) * 1024 + lua_gc(L, LUA_GCCOUNTB, 0); };
    // Stays -1 if the run fails before measuring, and the ASSERT below reports that first.
    int grown = -1;
    const auto failure = sol::protected_run(L, [&] {
        // Pushed once; both writes read the same top index.
        value.push(L);
        const auto discard = [](std::string_view) {};
        JsonFileWriterLua(L, discard).write(lua_gettop(L));
        const int before = heapBytes();
        JsonFileWriterLua(L, discard).write(lua_gettop(L));
        grown = heapBytes() - before;
    });
    ASSERT_FALSE(failure) << *failure;
    // The heap must not grow by even one byte.
    EXPECT_EQ(grown, 0);
}

// The writer puts the collector back in the state it found it in: running stays running, and a
// collector the script stopped stays stopped.
TEST_F(JsonFileWriterLuaTest, TheCollectorRunsAgainAfterwardsAsItDidBefore)
{
    const sol::object value = evaluate("{a = {b = {1, 2}}, c = 'd'}");
    ASSERT_TRUE(direct(value).has_value());
    EXPECT_TRUE(lua.safe_script("return collectgarbage('isrunning')").get<bool>());
    lua.safe_script("collectgarbage('stop')");
    ASSERT_TRUE(direct(value).has_value());
    EXPECT_FALSE(lua.safe_script("return collectgarbage('isrunning')").get<bool>());
}

} // namespace
