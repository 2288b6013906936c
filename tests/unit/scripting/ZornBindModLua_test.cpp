// The zorn module as scripts use it: versions, the running and keep-realtime flags, version
// information for the tray, and the argument checks of its functions.
#include <string>

#include <gtest/gtest.h>

#include "core/BaseApp.h"
#include "scripting/ZornBindModLua.h"

namespace {

// Each test gets a fresh sol::state with the standard libraries and the zorn module; BaseApp,
// though, is one instance for the process, so its two flags are set back to running and not
// keep-realtime before every test.
class ZornBindModLuaTest : public ::testing::Test {
protected:
    ZornBindModLuaTest()
    {
        lua.open_libraries();
        ZornBindModLua::instance()->init_lua_module(&lua);
        BaseApp::instance()->setRunning(true);
        BaseApp::instance()->setKeepRealtime(false);
    }

    template <typename T>
    T run(const std::string& code)
    {
        // On failure the result holds the error message, which is printed with the code; get<T> is
        // still asked for.
        auto result = lua.safe_script(code);
        EXPECT_TRUE(result.valid()) << code << "\n" << result.get<std::string>();
        return result.get<T>();
    }

    sol::state lua;
};

TEST_F(ZornBindModLuaTest, VersionsAndReleaseChannelAreFixed)
{
    EXPECT_EQ(run<std::string>("return zorn.version"), "0.1.0");
    EXPECT_EQ(run<std::string>("return zorn.app.engine_version()"), "0.1.0");
    EXPECT_EQ(run<std::string>("return zorn.app.engine_pub_status()"), "alpha");
    // The three flags joined into one string: exactly alpha is true and the other two are false.
    EXPECT_EQ(run<std::string>("return tostring(zorn.app.engine_is_alpha()) .. tostring(zorn.app.engine_is_beta()) .."
                               " tostring(zorn.app.engine_is_release())"),
              "truefalsefalse");
}

TEST_F(ZornBindModLuaTest, SetRunningChangesTheFlagWithinTheSameCall)
{
    // Setter and getter run in the same chunk, so the new value shows both to the script and to
    // BaseApp at once.
    EXPECT_FALSE(run<bool>("zorn.app.set_running(false) return zorn.app.is_running()"));
    EXPECT_FALSE(BaseApp::instance()->isRunning());
    EXPECT_TRUE(run<bool>("zorn.app.set_running(true) return zorn.app.is_running()"));
}

TEST_F(ZornBindModLuaTest, SetKeepRealtimeSetsTheFlagAndLogsIt)
{
    // set_keep_realtime writes its debug line to standard output, which gtest captures here.
    testing::internal::CaptureStdout();
    EXPECT_TRUE(run<bool>("zorn.app.set_keep_realtime(true) return zorn.app.is_keep_realtime()"));
    const std::string log = testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("[debug] set_keep_realtime: true\r\n"), std::string::npos) << log;
    EXPECT_TRUE(BaseApp::instance()->isKeepRealtime());
}

TEST_F(ZornBindModLuaTest, SettersTakeBooleansOnlyAndChangeNothingOtherwise)
{
    struct Case {
        const char* call;
        const char* message;
    };
    // sol2 checks the bool argument before set_running or set_keep_realtime runs; pcall catches
    // the raised error, and e is its message, which tells "no value" apart from an explicit nil.
    const Case cases[] = {
        {"zorn.app.set_running(1)", "stack index 1, expected boolean, received number: (bad argument into 'void(bool)')"},
        {"zorn.app.set_running()", "stack index 1, expected boolean, received no value: (bad argument into 'void(bool)')"},
        {"zorn.app.set_running(nil)", "stack index 1, expected boolean, received nil: (bad argument into 'void(bool)')"},
        {"zorn.app.set_keep_realtime('yes')",
         "stack index 1, expected boolean, received string: (bad argument into 'void(bool)')"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run<std::string>(std::string("local ok, e = pcall(function() ") + c.call + " end) return e"), c.message)
            << c.call;
    }
    // After every refused call the flags are still as the constructor set them.
    EXPECT_TRUE(BaseApp::instance()->isRunning());
    EXPECT_FALSE(BaseApp::instance()->isKeepRealtime());
}

// Without a tray on screen the information is only kept; what the tray shows is its own test.
TEST_F(ZornBindModLuaTest, TrayVersionInfoTakesATableOrNothing)
{
    // select('#', ...) counts the returned values, so 0 means nothing is returned for no argument,
    // nil, an empty table, and a table followed by an extra argument that is dropped.
    for (const char* call : {"zorn.app.update_tray_version_info()", "zorn.app.update_tray_version_info(nil)",
                             "zorn.app.update_tray_version_info({})",
                             "zorn.app.update_tray_version_info({latest = 'v2'}, 'ignored')"}) {
        EXPECT_EQ(run<int>(std::string("return select('#', ") + call + ")"), 0) << call;
    }
    struct Case {
        const char* argument;
        const char* received;
    };
    // Each non-table argument fails sol2's check for an optional table; the message names the type
    // that was received.
    const Case cases[] = {{"1", "number"}, {"'v2'", "string"}, {"true", "boolean"}};
    for (const Case& c : cases) {
        EXPECT_EQ(run<std::string>(std::string("local ok, e = pcall(zorn.app.update_tray_version_info, ") + c.argument +
                                   ") return e"),
                  std::string("stack index 1, expected table, received ") + c.received +
                      ": value is not a table or a userdata that can behave like one "
                      "(bad argument into 'void(std::optional<sol::table>)')")
            << c.argument;
    }
    // A table with a numeric key passes the type check, and then its conversion to JSON raises
    // luaToJson's own message.
    EXPECT_EQ(run<std::string>("local ok, e = pcall(zorn.app.update_tray_version_info, {[0] = 'x'}) return e"),
              "luaToJson: a table key must be a string, received number");
}

} // namespace
