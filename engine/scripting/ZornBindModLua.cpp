/*
 * Builds the global Lua table zorn with a version string and an app table of functions. These read
 * and set the application's running and realtime flags, report the engine's version and status,
 * and pass version information to the tray. init_lua_module must run first, because it stores the
 * state that zorn_bind_app creates the app table through.
 */
#include "ZornBindModLua.h"

#include <optional>

#include "LuaJsonBridge.h"
#include "core/BaseApp.h"
#include "core/ConfigMgr.h"
#include "core/EngineLogger.h"
#include "platform/TrayMgr.h"

namespace {

constexpr const char* moduleVersion = "0.1.0";

} // namespace

void ZornBindModLua::init_lua_module(sol::state_view* state)
{
    // Stored before zorn_bind_app runs, which creates its table through stateView.
    stateView = state;
    sol::table zorn = state->create_table();
    state->globals().set("zorn", zorn);
    zorn.set("version", moduleVersion);
    zorn_bind_app(zorn);
    EngineLogger::instance()->info("[ZORN] init zorn lua module successfully!");
}

void ZornBindModLua::zorn_bind_app(sol::table& zorn)
{
    sol::table app = stateView->create_table();
    zorn.set("app", app);
    app.set_function("engine_version", [] { return ConfigMgr::instance()->get_engine_version(); });
    app.set_function("engine_pub_status", [] { return ConfigMgr::instance()->get_engine_pub_status(); });
    // Fixed answers, not derived from the release channel.
    app.set_function("engine_is_alpha", [] { return true; });
    app.set_function("engine_is_beta", [] { return false; });
    app.set_function("engine_is_release", [] { return false; });
    app.set_function("is_running", [] { return BaseApp::instance()->isRunning(); });
    app.set_function("set_running", [](bool running) { BaseApp::instance()->setRunning(running); });
    app.set_function("is_keep_realtime", [] { return BaseApp::instance()->isKeepRealtime(); });
    app.set_function("set_keep_realtime", [](bool keep) {
        BaseApp::instance()->setKeepRealtime(keep);
        BaseApp::instance()->wakeUp();
        EngineLogger::instance()->debug("set_keep_realtime: {}", keep ? "true" : "false");
    });
    // No argument or nil hands the tray null, which makes it ask the script's get_latest_info.
    app.set_function("update_tray_version_info", [](std::optional<sol::table> info) {
        // A table that luaToJson refuses throws sol::error out of this call, and the tray is then
        // not updated.
        TrayMgr::instance()->tryUpdateVersionInfo(info ? luaToJson(*info) : nlohmann::json());
    });
}
