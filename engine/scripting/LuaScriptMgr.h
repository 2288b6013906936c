#pragma once
// The program's one Lua state and the application's entry script: start-up (libraries, module
// path, engine modules, embedded-only require, entry script, load_config), the lifecycle calls
// into the script, and the script configuration.
#include <memory>
#include <string>

#include <nlohmann/json.hpp>
#include <sol/sol.hpp>

#include "core/MgrSingleton.h"

class LuaScriptMgr : public MgrSingleton<LuaScriptMgr> {
public:
    bool before_init() override;
    bool init() override;
    void update(float dt) override;
    void shutdown() override;

    // The entry module's field name, looked up anew; not valid when it is nil or missing.
    sol::protected_function get_lua_func(const std::string& name);
    // Replaces out with the script's latest-version information when it supplies one.
    void get_latest_info(nlohmann::json& out);
    // True when the script swallows the key (a GLFW key code and action).
    bool on_keyboard_hook(int key, int action);
    // Delivers the answers of finished script network requests to their callbacks.
    void pumpResponses();
    // Null until before_init.
    sol::state* get_lua_state() { return luaState.get(); }
    bool loadBindings();
    // Null until load_config has succeeded; read-only for the engine.
    const nlohmann::json& get_script_config() const { return scriptConfig; }

private:
    bool loadEntryScript(sol::protected_function& chunk);
    bool runEntryScript(const sol::protected_function& chunk);
    bool bindLifecycleFunctions();
    bool loadScriptConfig();
    void replaceModuleSearchers();
    void extendPackagePath();

    std::unique_ptr<sol::state> luaState;
    sol::table entryModule;
    nlohmann::json scriptConfig;
    sol::protected_function loadConfigFn;
    sol::protected_function initFn;
    sol::protected_function updateFn;
    sol::protected_function shutdownFn;
    sol::protected_function keyboardHookFn;
};
