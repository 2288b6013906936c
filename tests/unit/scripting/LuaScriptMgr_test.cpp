// The host's calls into a running entry module: the keyboard hook, the latest-version
// information for the tray, and the per-call look-up of optional functions. One start-up per
// process, from an entry script on disk in a temporary working directory.
#include "ScriptHostFixture.h"

namespace {

// The fixture starts the host only once per process, so every test here drives the same running
// entry module, and a field one test changes is still changed for the next.
class LuaScriptMgrTest : public scripttest::ScriptHostFixture {};

TEST_F(LuaScriptMgrTest, TheScriptConfigurationComesFromLoadConfig)
{
    // load_config of the fixture's entry script returns { app_name = 'Test' }; the host keeps that
    // table as JSON, which dumps compactly.
    EXPECT_EQ(LuaScriptMgr::instance()->get_script_config().dump(), "{\"app_name\":\"Test\"}");
}

TEST_F(LuaScriptMgrTest, KeyboardHookAnswersWithTheScriptsBoolean)
{
    LuaScriptMgr* host = LuaScriptMgr::instance();
    // The entry's on_keyboard_hook forwards to hook_body, which at start-up answers true only for
    // key 65 with action 1.
    EXPECT_TRUE(host->on_keyboard_hook(65, 1));
    EXPECT_FALSE(host->on_keyboard_hook(65, 0));

    struct Case {
        const char* body;
        const char* log;
    };
    // Each body answers without a boolean: a number and nil both log "no boolean", and a raised
    // error logs a failed call; in every case the hook returns false, so the key is not swallowed.
    const Case cases[] = {
        {"function() return 1 end", "[error] [Script] on_keyboard_hook returned no boolean; the key is not swallowed\r\n"},
        {"function() return nil end", "[error] [Script] on_keyboard_hook returned no boolean; the key is not swallowed\r\n"},
        {"function() error('hook broke') end", "[error] [Script] Call on_keyboard_hook failed, sol::error::what() is:\n"},
    };
    for (const Case& c : cases) {
        script(std::string("hook_body = ") + c.body);
        const std::string log = logOf([&] { EXPECT_FALSE(host->on_keyboard_hook(65, 1)) << c.body; });
        EXPECT_NE(log.find(c.log), std::string::npos) << log;
    }
    // Puts back a hook that always swallows, so a later test in this process does not meet one
    // that errors.
    script("hook_body = function() return true end");
}

TEST_F(LuaScriptMgrTest, LatestInfoReplacesTheJsonOnlyWhenTheScriptSuppliesIt)
{
    LuaScriptMgr* host = LuaScriptMgr::instance();
    struct Case {
        const char* function;
        const char* result;
        const char* log;
    };
    // Nil and a failing function leave info as it was and log nothing; a table with string keys
    // replaces info and is logged; a numeric key fails JSON conversion, leaves info as it was and
    // logs the refusal.
    const Case cases[] = {
        {"nil", "{\"latest\":\"\"}", nullptr},
        {"function() error('offline') end", "{\"latest\":\"\"}", nullptr},
        {"function() return { latest = 'v2' } end", "{\"latest\":\"v2\"}",
         "[info] [LuaScriptMgr] get latest info: {\"latest\":\"v2\"}\r\n"},
        {"function() return { [0] = 'x' } end", "{\"latest\":\"\"}",
         "[error] [LuaScriptMgr] latest info refused: luaToJson: a table key must be a string, received number\r\n"},
    };
    for (const Case& c : cases) {
        script(std::string("App.get_latest_info = ") + c.function);
        // Each round starts from {"latest":""}, so an unchanged result dumps exactly as that.
        nlohmann::json info = {{"latest", ""}};
        const std::string log = logOf([&] { host->get_latest_info(info); });
        EXPECT_EQ(info.dump(), c.result) << c.function;
        if (c.log == nullptr)
            EXPECT_EQ(log, "") << c.function;
        else
            EXPECT_NE(log.find(c.log), std::string::npos) << log;
    }
}

TEST_F(LuaScriptMgrTest, OptionalFunctionsAreLookedUpAtEveryCall)
{
    LuaScriptMgr* host = LuaScriptMgr::instance();
    // The entry module has no on_key_event, so the look-up yields an invalid function.
    EXPECT_FALSE(host->get_lua_func("on_key_event").valid());
    script("App.on_key_event = function() return 'first' end");
    EXPECT_EQ(host->get_lua_func("on_key_event")().get<std::string>(), "first");
    script("App.on_key_event = function() return 'second' end");
    // The second assignment is seen at once, which shows the host does not keep the function from
    // the earlier look-up.
    EXPECT_EQ(host->get_lua_func("on_key_event")().get<std::string>(), "second");
    script("App.on_key_event = 7");
    // A value that is not a function gives an invalid result and an error in the log, not a call.
    const std::string log = logOf([&] { EXPECT_FALSE(host->get_lua_func("on_key_event").valid()); });
    EXPECT_NE(log.find("[error] [Script] on_key_event of the entry module is not a function"), std::string::npos);
}

} // namespace
