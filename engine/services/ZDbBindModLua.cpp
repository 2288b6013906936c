#include "ZDbBindModLua.h"

#include <optional>
#include <tuple>

#include "JsonDbMgr.h"
#include "JsonFileWriterLua.h"
#include "core/EngineLogger.h"
#include "core/ExitReport.h"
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

// Whether a save reached the file and, when the value itself could not be written, why.
using SaveResult = std::tuple<bool, std::optional<std::string>>;

SaveResult refused(const std::string& path, const std::string& reason)
{
    EngineLogger::instance()->error("[ZDB] Not saved: {}. {}", path, reason);
    ExitReport::instance()->noteSave(path, false);
    return {false, reason};
}

// Plain tables are written as they are read; anything else goes through luaToJson. A value
// that cannot be written as it is (what luaToJson refuses, or a table whose keys beside its list
// would be lost) is not saved, and the caller hears why: unlike a file that cannot be written,
// it will not mend by itself.
SaveResult saveJson(const std::string& path, const sol::object& data, const std::string& key)
{
    lua_State* L = data.lua_state();
    try {
        const bool saved = JsonDbMgr::instance()->saveJson(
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
        return {saved, std::nullopt};
    } catch (const LeftToJsonTree&) {
    }
    std::size_t droppedKeys = 0;
    nlohmann::json value;
    try {
        value = luaToJson(data, &droppedKeys);
    } catch (const sol::error& error) {
        return refused(path, error.what());
    }
    if (droppedKeys > 0)
        return refused(path, "A table holds keys beside its list, which would be lost.");
    return {JsonDbMgr::instance()->saveJson(path, value, key), std::nullopt};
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
    // True once this process holds the folder of path; false while another process holds it,
    // and false with the reason (the path in the way and the system's error) when its lock
    // cannot be taken, which would keep no other process out.
    json.set_function("lock_folder", [](const std::string& path) -> std::tuple<bool, std::optional<std::string>> {
        const FolderLockResult lock = JsonDbMgr::instance()->lockFolder(path);
        if (lock.state == FolderLockResult::State::Unavailable)
            return {false, lock.reason};
        return {lock.held(), std::nullopt};
    });
}
