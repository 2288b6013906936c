#include "ZDbBindModLua.h"

#include "JsonDbMgr.h"
#include "JsonFileWriterLua.h"
#include "core/EngineLogger.h"
#include "scripting/LuaJsonBridge.h"

namespace {

constexpr const char* moduleVersion = "0.1.0";
const std::string noKey;

// The direct writer left the value to the JSON tree; thrown out of the save so that its
// temporary file is dropped.
struct LeftToJsonTree {};

// A load or parse of the store, straight into a Lua value of the calling script; nil when the
// store could not read or parse the text.
template <typename Read>
sol::object readIntoLua(sol::this_state state, Read read)
{
    LuaFromJsonText loaded;
    const JsonDbMgr::TextParser parse = [&](std::string& text) {
        loaded = jsonTextToLua(text, sol::state_view(state));
        return loaded.parseError;
    };
    if (!read(parse))
        return {};
    if (loaded.conversionError)
        throw sol::error(*loaded.conversionError);
    return loaded.value;
}

sol::object loadJson(sol::this_state state, const std::string& path, const std::string& key)
{
    return readIntoLua(state, [&](const JsonDbMgr::TextParser& parse) {
        return JsonDbMgr::instance()->loadJson(path, parse, key);
    });
}

// Plain tables are written as they are read; anything else goes through luaToJson, which
// raises what it refuses. A table whose keys beside its list would be lost is not saved.
bool saveJson(const std::string& path, const sol::object& data, const std::string& key)
{
    lua_State* L = data.lua_state();
    try {
        return JsonDbMgr::instance()->saveJson(
            path,
            [&](const std::function<void(std::string_view)>& write) {
                bool written = false;
                const auto failure = sol::protected_run(L, [&] {
                    data.push(L);
                    written = JsonFileWriterLua(L, write).write(lua_gettop(L));
                });
                if (failure)
                    throw sol::error(*failure);
                if (!written)
                    throw LeftToJsonTree{};
            },
            key);
    } catch (const LeftToJsonTree&) {
    }
    std::size_t droppedKeys = 0;
    const nlohmann::json value = luaToJson(data, &droppedKeys);
    if (droppedKeys > 0) {
        EngineLogger::instance()->error("[ZDB] Not saved: {}. A table holds keys beside its list, which would be lost.",
                                        path);
        return false;
    }
    return JsonDbMgr::instance()->saveJson(path, value, key);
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
    json.set_function("parse_json", [](sol::this_state state, const std::string& text) {
        return readIntoLua(state, [&](const JsonDbMgr::TextParser& parse) {
            return JsonDbMgr::instance()->parseJson(text, parse, noKey);
        });
    });
    json.set_function("load_json_with_key", &loadJson);
    json.set_function("save_json_with_key", &saveJson);
    // False only when another process holds the folder of path; a folder that cannot be locked
    // (it cannot be made or written) is no other process's either.
    json.set_function("lock_folder", [](const std::string& path) {
        return JsonDbMgr::instance()->lockFolder(path).state != FolderLockResult::State::HeldByAnother;
    });
}
