#include "ZDbBindModLua.h"

#include "JsonDbMgr.h"
#include "core/EngineLogger.h"
#include "scripting/LuaJsonBridge.h"

namespace {

constexpr const char* moduleVersion = "0.1.0";
const std::string noKey;

// The file's value for the calling script, or nil when the store could not read it.
sol::object loadJson(sol::this_state state, const std::string& path, const std::string& key)
{
    nlohmann::json value;
    if (!JsonDbMgr::instance()->loadJson(path, value, key))
        return {};
    return jsonToLua(value, sol::state_view(state));
}

bool saveJson(const std::string& path, const sol::object& data, const std::string& key)
{
    return JsonDbMgr::instance()->saveJson(path, luaToJson(data), key);
}

} // namespace

void ZDbBindModLua::init_lua_module(sol::state_view* state)
{
    stateView = state;
    sol::table zdb = state->create_table();
    state->globals().set("zdb", zdb);
    zdb.set("version", moduleVersion);
    db_bind_json(zdb);
    EngineLogger::instance()->info("[ZDB] init zdb lua module successfully!");
}

void ZDbBindModLua::db_bind_json(sol::table& zdb)
{
    sol::table json = stateView->create_table();
    zdb.set("json", json);
    json.set_function("is_json_file_exist",
                      [](const std::string& path) { return JsonDbMgr::instance()->isJsonFileExist(path); });
    json.set_function("load_json",
                      [](sol::this_state state, const std::string& path) { return loadJson(state, path, noKey); });
    json.set_function("save_json",
                      [](const std::string& path, const sol::object& data) { return saveJson(path, data, noKey); });
    json.set_function("parse_json", [](sol::this_state state, const std::string& text) -> sol::object {
        nlohmann::json value;
        if (!JsonDbMgr::instance()->parseJson(text, value, noKey))
            return {};
        return jsonToLua(value, sol::state_view(state));
    });
    json.set_function("load_json_with_key", &loadJson);
    json.set_function("save_json_with_key", &saveJson);
}
