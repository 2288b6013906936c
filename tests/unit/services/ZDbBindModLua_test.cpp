// The zdb module as scripts use it: results, nil for what cannot be read, argument checks, and
// errors from below that end the script call.
#include "services/ZDbBindModLua.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "ServicesTestSupport.h"
#include "core/ExitReport.h"
#include "scripting/LuaJsonBridge.h"
#include "services/JsonDbMgr.h"

namespace {

class ZDbBindModLuaTest : public servicestest::InTempDir {
protected:
    void SetUp() override
    {
        InTempDir::SetUp();
        lua.open_libraries();
        ZDbBindModLua::instance()->init_lua_module(&lua);
    }

    template <typename T>
    T run(const std::string& code)
    {
        auto result = lua.safe_script(code);
        EXPECT_TRUE(result.valid()) << code << "\n" << result.get<std::string>();
        return result.get<T>();
    }
    // The message of the error the code raises, empty when it raises none.
    std::string errorOf(const std::string& code)
    {
        return run<std::string>("local ok, message = pcall(function() " + code +
                                " end) return ok and '' or tostring(message)");
    }

    sol::state lua;
};

TEST_F(ZDbBindModLuaTest, ModuleLayout)
{
    EXPECT_EQ(run<std::string>("return zdb.version"), "0.1.0");
    EXPECT_EQ(run<std::string>("local names = {} for _, name in ipairs({'is_json_file_exist', 'load_json', "
                               "'save_json', 'parse_json', 'load_json_with_key', 'save_json_with_key'}) do "
                               "names[#names + 1] = type(zdb.json[name]) end return table.concat(names, ',')"),
              "function,function,function,function,function,function");
    EXPECT_TRUE(log->contains("[ZDB] init zdb lua module successfully!"));
}

TEST_F(ZDbBindModLuaTest, HistoryRoundTripsThroughTheFile)
{
    EXPECT_FALSE(run<bool>("return zdb.json.is_json_file_exist('data/history.mdb')"));
    EXPECT_TRUE(run<bool>("return zdb.json.save_json('data/history.mdb', {history = {['1'] = {text = 'caf\\195\\169',"
                          " ts = 1700000000.5}}, setting = {startup = true}})"));
    EXPECT_EQ(testsupport::readFile("data/history.mdb"),
              "{\n    \"history\": {\n        \"1\": {\n            \"text\": \"caf\xC3\xA9\",\n"
              "            \"ts\": 1700000000.5\n        }\n    },\n    \"setting\": {\n        \"startup\": true\n    }\n}");
    EXPECT_TRUE(run<bool>("return zdb.json.is_json_file_exist('data/history.mdb')"));
    EXPECT_EQ(run<std::string>("local d = zdb.json.load_json('data/history.mdb') "
                               "return d.history['1'].text .. ' ' .. d.history['1'].ts .. ' ' .. tostring(d.setting.startup)"),
              "caf\xC3\xA9 1700000000.5 true");

    // A history with no records is written as null and reads back as absent.
    EXPECT_TRUE(run<bool>("return zdb.json.save_json('data/history.mdb', {history = {}, other = 'kept'})"));
    EXPECT_EQ(testsupport::readFile("data/history.mdb"), "{\n    \"history\": null,\n    \"other\": \"kept\"\n}");
    EXPECT_TRUE(run<bool>("local d = zdb.json.load_json('data/history.mdb') return d.history == nil and d.other == 'kept'"));
    EXPECT_TRUE(run<bool>("return zdb.json.save_json('data/history.mdb', {})"));
    EXPECT_EQ(testsupport::readFile("data/history.mdb"), "null");
    EXPECT_TRUE(run<bool>("return zdb.json.load_json('data/history.mdb') == nil"));
}

TEST_F(ZDbBindModLuaTest, WhatCannotBeReadIsNil)
{
    dir.write("broken.json", "{\"a\": ");
    EXPECT_TRUE(run<bool>("return zdb.json.load_json('missing.json') == nil"));
    EXPECT_TRUE(run<bool>("return zdb.json.load_json('broken.json') == nil"));
    EXPECT_TRUE(run<bool>("return zdb.json.parse_json('') == nil"));
    EXPECT_TRUE(run<bool>("return select('#', zdb.json.parse_json('{')) == 1"));
    EXPECT_EQ(run<std::string>("return zdb.json.parse_json('{\"latest\": \"2.0.1\", \"n\": [1, null, 3]}').latest"),
              "2.0.1");
    EXPECT_TRUE(log->contains("[JsonDb] Cannot open file: missing.json."));
}

TEST_F(ZDbBindModLuaTest, AnyNonEmptyKeySelectsTheSameArmour)
{
    EXPECT_TRUE(run<bool>("return zdb.json.save_json_with_key('armoured.mdb', {a = {1, 2}}, 'first key')"));
    EXPECT_EQ(testsupport::readFile("armoured.mdb"), "ewogICAgImEiOiBbCiAgICAgICAgMSwKICAgICAgICAyCiAgICBdCn0=");
    EXPECT_EQ(run<int>("return zdb.json.load_json_with_key('armoured.mdb', 'another key').a[2]"), 2);
    EXPECT_TRUE(run<bool>("return zdb.json.load_json_with_key('armoured.mdb', '') == nil"));
    EXPECT_TRUE(run<bool>("return zdb.json.load_json('armoured.mdb') == nil"));
}

TEST_F(ZDbBindModLuaTest, ArgumentsAreCheckedByPosition)
{
    struct Case {
        std::string code;
        std::vector<std::string> fragments;
    };
    const std::vector<Case> cases = {
        {"zdb.json.load_json(5)", {"stack index 1, expected string, received number", "(bad argument into '"}},
        {"zdb.json.is_json_file_exist()", {"stack index 1, expected string, received no value"}},
        {"zdb.json.save_json('x.json', nil)", {"stack index 2, expected anything, received nil"}},
        {"zdb.json.save_json('x.json')", {"stack index 2", "received no value"}},
        {"zdb.json.save_json_with_key('x.json', 'data', 7)", {"stack index 3, expected string, received number"}},
        {"zdb.json.load_json_with_key('x.json')", {"stack index 2, expected string, received no value"}},
        {"zdb.json.parse_json({})", {"stack index 1, expected string, received table"}},
    };
    for (const auto& c : cases) {
        const std::string message = errorOf(c.code);
        for (const auto& fragment : c.fragments)
            EXPECT_NE(message.find(fragment), std::string::npos) << c.code << "\n" << message;
    }
    EXPECT_FALSE(std::filesystem::exists("x.json"));
}

TEST_F(ZDbBindModLuaTest, ErrorsFromBelowEndTheScriptCall)
{
    dir.write("plain.json", "{}");
    dir.write("file", "");
    std::filesystem::create_symlink("loop", "loop");
    struct Case {
        std::string code;
        std::string fragment;
    };
    const std::vector<Case> cases = {
        {"zdb.json.load_json_with_key('plain.json', 'k')", "Invalid base64 encoded data - "},
        {"zdb.json.save_json('loop/x.json', {a = 1})", "loop"},
        {"zdb.json.is_json_file_exist('loop')", "loop"},
    };
    for (const auto& c : cases) {
        const std::string message = errorOf(c.code);
        EXPECT_NE(message.find(c.fragment), std::string::npos) << c.code << "\n" << message;
    }

    // A file that cannot be opened is a false result, not an error.
    EXPECT_FALSE(run<bool>("return zdb.json.save_json('file/x.json', {a = 1})"));
    // Invalid UTF-8 is replaced, so the save goes through.
    EXPECT_TRUE(run<bool>("return zdb.json.save_json('bad.json', {t = 'a\\255b'})"));
    EXPECT_EQ(testsupport::readFile("bad.json"), "{\n    \"t\": \"a\xEF\xBF\xBD" "b\"\n}");
}

// Saving from Lua goes the direct way for plain tables and through the JSON tree otherwise: the
// files are the tree path's byte for byte, armoured ones too.
TEST_F(ZDbBindModLuaTest, SavedFilesAreTheTreePathsBytes)
{
    const std::string cases[] = {
        "{history = {['1'] = {text = 'a\\226\\128\\168b\\255', ts = 1700000000.5}, ['2'] = {text = 'q\"\\n', ts = -0.0}},"
        " setting = {startup = false}, other = {1, 2.5, 1e300, 5e-324}}",
        "{history = {}, list = {{}, {x = {}}}}",
        "{meta = setmetatable({}, {__len = function() return 2 end, __index = function(_, i) return i * 10 end})}",
        "'just text'",
    };
    for (const std::string& expression : cases) {
        for (const std::string key : {"", "k"}) {
            run<bool>("data = " + expression + " return true");
            ASSERT_TRUE(run<bool>("return zdb.json.save_json_with_key('direct.json', data, '" + key + "')"));
            ASSERT_TRUE(JsonDbMgr::instance()->saveJson("tree.json", luaToJson(lua["data"]), key));
            EXPECT_EQ(testsupport::readFile("direct.json"), testsupport::readFile("tree.json")) << expression;
        }
    }
}

// A value that cannot be written as it is will not mend by itself, unlike a file that cannot be
// written: the save is refused with the tree path's error as its reason, nothing is written,
// and the exit report counts the file as unsaved.
TEST_F(ZDbBindModLuaTest, RefusedValuesAreNotSavedAndTheReasonIsGiven)
{
    const std::string cases[] = {
        "{[0] = 'b', [3] = 'c'}",
        "{history = {[5000] = {}}}",
        "(function() local t = {} t.self = t return t end)()",
        "(function() local t = {} local c = t for i = 1, 300 do c.x = {} c = c.x end return t end)()",
        "{setmetatable({}, {__len = function() return 1.5 end})}",
        "{x = setmetatable({}, {__len = function() error('length broke', 0) end})}",
    };
    for (const std::string& expression : cases) {
        run<bool>("data = " + expression + " return true");
        std::string expected;
        try {
            luaToJson(lua["data"]);
        } catch (const sol::error& error) {
            expected = error.what();
        }
        ASSERT_FALSE(expected.empty()) << expression;
        EXPECT_EQ(run<std::string>("local saved, reason = zdb.json.save_json('refused.json', data)"
                                   " return tostring(saved) .. ': ' .. tostring(reason)"),
                  "false: " + expected)
            << expression;
        EXPECT_TRUE(log->contains("[ZDB] Not saved: refused.json. " + expected)) << expression;
        EXPECT_FALSE(std::filesystem::exists("refused.json")) << expression;
    }
    const auto reported = [] { return ExitReport::instance()->outcome(true).line.find("refused.json") != std::string::npos; };
    EXPECT_TRUE(reported());
    ASSERT_TRUE(run<bool>("return zdb.json.save_json('refused.json', {a = 1})"));
    EXPECT_FALSE(reported()) << "a save that works makes good the refused ones";
}

// Its keys beside the list would be dropped: the save fails and the file keeps what it held.
TEST_F(ZDbBindModLuaTest, ATableWhoseKeysWouldBeLostIsNotSaved)
{
    ASSERT_TRUE(run<bool>("return zdb.json.save_json('data/history.mdb', {history = {['1'] = {text = 'a', ts = 1}}})"));
    const std::string before = testsupport::readFile("data/history.mdb");
    for (const std::string expression : {"{1, 2, history = {}}", "{history = {{text = 'b', ts = 2}, ['2'] = {text = 'c', ts = 3}}}",
                                         "{history = setmetatable({1, x = 2}, {})}"}) {
        EXPECT_FALSE(run<bool>("return zdb.json.save_json('data/history.mdb', " + expression + ")")) << expression;
        EXPECT_EQ(testsupport::readFile("data/history.mdb"), before) << expression;
    }
    EXPECT_EQ(log->find("[ZDB] Not saved: data/history.mdb. A table holds keys beside its list, which would be lost.").size(), 3u);
    EXPECT_EQ(log->find("[JsonDb] Successfully save json to file").size(), 1u);
}

TEST_F(ZDbBindModLuaTest, LoadingGivesWhatTheTreeGaveAndItsErrors)
{
    std::string deep;
    for (int i = 0; i < 300; ++i)
        deep = "[" + deep + "]";
    dir.write("deep.json", deep);
    dir.write("nulls.json", R"({"a": 1, "a": null, "b": null, "c": [1, null, 3], "d": {"1": "x"}})");
    EXPECT_EQ(errorOf("zdb.json.load_json('deep.json')"), "jsonToLua: nesting deeper than 256 levels");
    EXPECT_TRUE(log->contains("[JsonDb] Successfully load json to file: deep.json"));
    EXPECT_TRUE(run<bool>("local v = zdb.json.load_json('nulls.json') return v.a == nil and v.b == nil and"
                          " v.c[1] == 1 and v.c[2] == nil and v.c[3] == 3 and v.d['1'] == 'x' and v.d[1] == nil"));
}

} // namespace
