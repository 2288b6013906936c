#pragma once
// One script host per test process, started once from an entry script on disk in a temporary
// working directory. The entry module is also the global App, so tests change its fields.
#include <filesystem>
#include <memory>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "CapturedLog.h"
#include "TempDir.h"
#include "core/ConfigMgr.h"
#include "scripting/LuaScriptMgr.h"

namespace scripttest {

class ScriptHostFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (dir)
            return;
        dir = std::make_unique<testsupport::TempDir>();
        dir->write("config/config.toml", "[script]\nentry = \"entry.lua\"\n");
        // The hook is bound once at start-up; it calls hook_body, which tests replace.
        dir->write("entry.lua", "hook_body = function(key, action) return key == 65 and action == 1 end\n"
                                "App = {\n"
                                "  load_config = function() return { app_name = 'Test' } end,\n"
                                "  init = function() end, update = function(dt) end, shutdown = function() end,\n"
                                "  on_keyboard_hook = function(key, action) return hook_body(key, action) end,\n"
                                "}\n"
                                "return App\n");
        std::filesystem::current_path(dir->path());
        ConfigMgr::instance()->before_init();
        ASSERT_TRUE(LuaScriptMgr::instance()->before_init());
    }

    static void script(const std::string& code)
    {
        ASSERT_TRUE(LuaScriptMgr::instance()->get_lua_state()->safe_script(code).valid()) << code;
    }

    template <typename T>
    static T value(const std::string& expression)
    {
        return LuaScriptMgr::instance()->get_lua_state()->safe_script("return " + expression).get<T>();
    }

    template <typename Fn>
    static std::string logOf(Fn&& fn)
    {
        return testsupport::logOf(std::forward<Fn>(fn));
    }

    static inline std::unique_ptr<testsupport::TempDir> dir;
};

} // namespace scripttest
