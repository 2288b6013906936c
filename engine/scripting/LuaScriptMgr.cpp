/*
 * Sets up one Lua state for the application's entry script and drives its lifecycle calls.
 * before_init rebuilds the state from scratch in a fixed order: the standard libraries, a script
 * folder put in front of package.path, the engine's four binding modules, a require served only
 * from embedded files, and then the entry script. That script must return a table whose
 * load_config, init, update, shutdown and on_keyboard_hook fields are all functions, and
 * load_config's return becomes the JSON script configuration. Later calls and get_lua_func all
 * read that table through protected calls, so a script error is logged rather than thrown. Errors
 * in init and load_config also go to the exit report as the reason the start stopped.
 */
#include "LuaScriptMgr.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <utility>
#include <string_view>

#include "LuaJsonBridge.h"
#include "ZornBindModLua.h"
#include "bindings/zos/ZOsBindModLua.h"
#include "core/ConfigMgr.h"
#include "core/EmbedResMgr.h"
#include "core/EngineLogger.h"
#include "core/ExitReport.h"
#include "core/StringUtils.h"
#include "services/NetworkRequestMgr_Lua.h"
#include "services/ZDbBindModLua.h"
#include "services/ZNetBindModLua.h"

namespace {

constexpr const char* moduleNotFound = "This is not the module you're looking for!";

// The embedded path of a module: com.const -> script/com/const.lua. The prefix does not follow
// the configured script directory.
std::string moduleNameToPath(std::string name)
{
    // Every dot becomes a folder level, so ui.main.panel maps to script/ui/main/panel.lua, while a
    // name without dots stays a single file in script/.
    std::replace(name.begin(), name.end(), '.', '/');
    return "script/" + name + ".lua";
}

// The only module loader: modules come from the embedded file table, never from the disk.
int CustomRequire(lua_State* L)
{
    // A non-string argument makes lua_tostring give null, which is turned into an empty name and
    // looked up as script/.lua.
    const char* text = lua_tostring(L, 1);
    const std::string name = text ? text : "";
    EngineLogger* log = EngineLogger::instance();
    log->debug("  -> [LoadFileRequire] : {}", name);
    const std::string path = moduleNameToPath(name);
    EmbedResMgr* resources = EmbedResMgr::instance();
    if (resources->has_embed_file(path)) {
        log->debug("  -> [CustomRequire] use embed: {}", name);
        std::uint64_t size = 0;
        // The size comes back through the out-parameter, so the chunk is read by its length and
        // not up to a NUL.
        const char* data = resources->get_embed_file_data(path, &size, nullptr);
        // Leaves the compiled chunk, or the compile message for require to report.
        luaL_loadbuffer(L, data, static_cast<std::size_t>(size), name.c_str());
        return 1;
    }
    log->error("  -> [CustomRequire] load embed error: cannot find {}", name);
    log->debug("  -> [CustomRequire] use origin: {}", name);
    // Returning a string from a loader lets require add it to its module-not-found message instead
    // of failing here.
    lua_pushstring(L, moduleNotFound);
    return 1;
}

std::string errorText(const sol::protected_function_result& result)
{
    // The failed call's error value converts to sol::error, and its what() is the text that
    // callers log and report.
    sol::error error = result;
    return error.what();
}

// A script that stops the start says why in its error's first line (the traceback follows).
void reportStoppedStart(const std::string& error)
{
    // Without a newline, find gives npos and the whole text is kept; "main.lua:4: bad value\nstack
    // traceback:..." is reported as "main.lua:4: bad value".
    ExitReport::instance()->startFailed(error.substr(0, error.find('\n')));
}

// Invalid UTF-8 in a script's strings must not make the log line throw.
std::string compactDump(const nlohmann::json& value)
{
    // Indent -1 keeps the dump on one line, and the replace handler writes U+FFFD for bad bytes.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void logBanner(const char* origin)
{
    EngineLogger* log = EngineLogger::instance();
    log->debug("[LuaScriptMgr] ==============================");
    log->debug("[LuaScriptMgr] load lua entiry from {}", origin);
    log->debug("[LuaScriptMgr] ==============================");
}

} // namespace

bool LuaScriptMgr::before_init()
{
    // References into the old state go before the state itself.
    entryModule = sol::table();
    loadConfigFn = initFn = updateFn = shutdownFn = keyboardHookFn = sol::protected_function();
    // Set back to null so that get_script_config shows no configuration until load_config succeeds
    // again.
    scriptConfig = nullptr;
    // Each call builds a fresh state, and the previous one is destroyed here along with everything
    // registered in it.
    luaState = std::make_unique<sol::state>();
    try {
        // package must be open before extendPackagePath and replaceModuleSearchers, which both
        // read the package table.
        luaState->open_libraries(sol::lib::base, sol::lib::package, sol::lib::coroutine, sol::lib::string, sol::lib::os,
                                 sol::lib::math, sol::lib::table, sol::lib::debug, sol::lib::bit32, sol::lib::io,
                                 sol::lib::ffi, sol::lib::jit, sol::lib::utf8);
        extendPackagePath();
        // Registration comes before the entry script runs, so the script starts with the modules
        // in place; the result of loadBindings does not stop the start.
        loadBindings();
        // The loaders are swapped before the entry chunk loads, so every require the script makes
        // is served from embedded files.
        replaceModuleSearchers();
        sol::protected_function chunk;
        if (!loadEntryScript(chunk) || !runEntryScript(chunk))
            return false;
        EngineLogger::instance()->info("[Script] loaded entry file: {}", ConfigMgr::instance()->get_script_entry());
        // Short-circuit: load_config runs only after all five lifecycle fields proved to be
        // functions, because loadScriptConfig calls loadConfigFn without checking it.
        if (!bindLifecycleFunctions() || !loadScriptConfig())
            return false;
    } catch (const sol::error& e) {
        // Only a Lua error outside the script's own calls lands here (memory, a raising
        // metamethod on the entry module).
        EngineLogger::instance()->error("[LuaScriptMgr] [before_init] failed: {}", e.what());
        return false;
    }
    EngineLogger::instance()->info("[LuaScriptMgr] [before_init] successfully!");
    return true;
}

bool LuaScriptMgr::init()
{
    // An unbound init counts as success because there is nothing to run.
    if (!initFn.valid())
        return true;
    auto result = initFn();
    if (!result.valid()) {
        const std::string error = errorText(result);
        EngineLogger::instance()->error("[Script] Call init failed, sol::error::what() is:\n{}", error);
        reportStoppedStart(error);
        return false;
    }
    return true;
}

void LuaScriptMgr::update(float dt)
{
    if (!updateFn.valid())
        return;
    // A failing update is only logged and never stops the caller, so a script that keeps failing
    // logs once per call.
    auto result = updateFn(dt);
    if (!result.valid())
        EngineLogger::instance()->error("[Script] Call update failed, sol::error::what() is:\n{}", errorText(result));
}

void LuaScriptMgr::shutdown()
{
    if (!shutdownFn.valid())
        return;
    auto result = shutdownFn();
    if (!result.valid())
        EngineLogger::instance()->error("[Script] Call shutdown failed, sol::error::what() is:\n{}", errorText(result));
    EngineLogger::instance()->debug("[Script] LuaScriptMgr shutdown");
}

sol::protected_function LuaScriptMgr::get_lua_func(const std::string& name)
{
    // entryModule is an empty reference until runEntryScript sets it.
    if (!entryModule.valid())
        return {};
    sol::object field;
    try {
        // Reading a field can run an __index metamethod that raises; catching that here lets
        // callers see only an invalid function.
        field = entryModule.get<sol::object>(name);
    } catch (const sol::error& e) {
        EngineLogger::instance()->error("[Script] cannot read {} of the entry module: {}", name, e.what());
        return {};
    }
    // A nil field reads as invalid, so an absent name stays silent and only a present non-function
    // is logged.
    if (!field.valid())
        return {};
    if (!field.is<sol::protected_function>()) {
        EngineLogger::instance()->error("[Script] {} of the entry module is not a function", name);
        return {};
    }
    return field.as<sol::protected_function>();
}

void LuaScriptMgr::get_latest_info(nlohmann::json& out)
{
    sol::protected_function fn = get_lua_func("get_latest_info");
    if (!fn.valid())
        return;
    auto result = fn();
    // A failing call is dropped without a log line, and out keeps its previous value.
    if (!result.valid())
        return;
    try {
        // The result is converted into a local first, so a conversion that throws leaves out as it
        // was.
        nlohmann::json info = luaToJson(result.get<sol::object>());
        out = std::move(info);
    } catch (const sol::error& e) {
        EngineLogger::instance()->error("[LuaScriptMgr] latest info refused: {}", e.what());
        return;
    }
    // The version came from the update feed.
    EngineLogger::instance()->info("[LuaScriptMgr] get latest info: {}", clipForLog(compactDump(out)));
}

bool LuaScriptMgr::on_keyboard_hook(int key, int action)
{
    if (!keyboardHookFn.valid())
        return false;
    auto result = keyboardHookFn(key, action);
    if (!result.valid()) {
        EngineLogger::instance()->error("[Script] Call on_keyboard_hook failed, sol::error::what() is:\n{}",
                                        errorText(result));
        return false;
    }
    // Only a real boolean counts and Lua truthiness is not applied, so returning 1 or a table
    // swallows nothing.
    if (result.get_type() != sol::type::boolean) {
        EngineLogger::instance()->error("[Script] on_keyboard_hook returned no boolean; the key is not swallowed");
        return false;
    }
    return result.get<bool>();
}

void LuaScriptMgr::pumpResponses()
{
    NetworkRequestMgr_Lua::instance()->pumpResponses();
}

bool LuaScriptMgr::loadBindings()
{
    EngineLogger* log = EngineLogger::instance();
    log->info("[LuaScriptMgr] [loadBindings] start load deps modules!");
    if (!luaState) {
        log->error("[LuaScriptMgr] [loadBindings] lua state invalid! Cannot bind any module.");
        return false;
    }
    // Each registrar captures a raw pointer; luaState owns the state and outlives this loop.
    sol::state_view* view = luaState.get();
    const std::pair<const char*, std::function<void()>> modules[] = {
        {"zos", [view] { ZOsBindModLua::instance()->init_lua_module(view); }},
        {"zdb", [view] { ZDbBindModLua::instance()->init_lua_module(view); }},
        {"znet", [view] { ZNetBindModLua::instance()->init_lua_module(view); }},
        {"zorn", [view] { ZornBindModLua::instance()->init_lua_module(view); }},
    };
    bool loaded = true;
    // Every registrar runs even after one fails, so the log shows every failure, and the result is
    // false if any of them failed.
    for (const auto& [name, init] : modules) {
        // A registrar that raises (stack space, memory) must not reach the panic function.
        auto failure = sol::protected_run(view->lua_state(), init);
        if (failure) {
            log->error("[LuaScriptMgr] [loadBindings] module {} failed: {}", name, *failure);
            loaded = false;
        }
    }
    if (loaded)
        log->info("[LuaScriptMgr] [loadBindings] load modules successfully.");
    return loaded;
}

void LuaScriptMgr::extendPackagePath()
{
    std::error_code error;
    // The error_code overload of current_path does not throw. For example, working directory
    // C:\app and script dir scripts give C:/app/scripts after the backslashes are swapped.
    std::string prefix = std::filesystem::current_path(error).string() + "/" + ConfigMgr::instance()->get_script_dir();
    std::replace(prefix.begin(), prefix.end(), '\\', '/');
    sol::table package = luaState->globals().get<sol::table>("package");
    package.set("path", prefix + "/?.lua;" + package.get<std::string>("path"));
}

void LuaScriptMgr::replaceModuleSearchers()
{
    sol::object package = luaState->globals().get<sol::object>("package");
    if (!package.is<sol::table>())
        return;
    sol::table packageTable = package.as<sol::table>();
    // An existing loaders list is replaced by an empty one, which drops the standard searchers and
    // leaves CustomRequire as the list's only entry.
    if (packageTable.get<sol::object>("loaders").valid())
        packageTable.set("loaders", luaState->create_table());
    sol::object loaders = packageTable.get<sol::object>("loaders");
    // When package had no loaders field at all, a new list is made to hold the custom loader.
    if (!loaders.valid()) {
        loaders = luaState->create_table();
        packageTable.set("loaders", loaders);
    }
    sol::table loaderList = loaders.as<sol::table>();
    // size()+1 is 1 on a fresh list.
    loaderList.set(loaderList.size() + 1, &CustomRequire);
}

bool LuaScriptMgr::loadEntryScript(sol::protected_function& chunk)
{
    const std::string entry = ConfigMgr::instance()->get_script_entry();
    EmbedResMgr* resources = EmbedResMgr::instance();
    std::error_code error;
    // An embedded entry takes precedence over a file with the same path on disk.
    if (resources->has_embed_file(entry)) {
        // The text up to its terminating NUL, named after itself.
        const char* data = resources->get_embed_file_data(entry, nullptr, nullptr);
        // load_mode::any accepts both source text and precompiled bytecode.
        auto loaded = luaState->load(std::string_view(data), "", sol::load_mode::any);
        if (loaded.valid()) {
            logBanner("| Embed |");
            chunk = loaded;
            return true;
        }
    } else if (std::filesystem::exists(entry, error)) {
        auto loaded = luaState->load_file(entry, sol::load_mode::any);
        if (loaded.valid()) {
            logBanner(" | File |");
            chunk = loaded;
            return true;
        }
    }
    // Reached both for an entry found nowhere and for one that did not load.
    EngineLogger::instance()->error("[Script] cannot find entry script to init gui!\n            Entry: {}", entry);
    return false;
}

bool LuaScriptMgr::runEntryScript(const sol::protected_function& chunk)
{
    auto result = chunk();
    if (!result.valid()) {
        EngineLogger::instance()->error("[Script] call failed, sol::error::what() is:\n {}", errorText(result));
        return false;
    }
    sol::object module = result.get<sol::object>();
    // A script that returns nil or a function is refused here, because every later lookup reads
    // fields of this table.
    if (!module.is<sol::table>()) {
        EngineLogger::instance()->error("[Script] the entry script returned no table");
        return false;
    }
    entryModule = module.as<sol::table>();
    return true;
}

bool LuaScriptMgr::bindLifecycleFunctions()
{
    struct Binding {
        const char* name;
        // A reference to the member, so the loop assigns straight into loadConfigFn and the
        // others.
        sol::protected_function& target;
    };
    const Binding bindings[] = {{"load_config", loadConfigFn},
                                {"init", initFn},
                                {"update", updateFn},
                                {"shutdown", shutdownFn},
                                {"on_keyboard_hook", keyboardHookFn}};
    bool missing = false;
    bool notCallable = false;
    // Every name is checked before deciding, so all bad fields are logged in one pass; fields that
    // are functions are bound even when the result is false.
    for (const Binding& binding : bindings) {
        sol::object field = entryModule.get<sol::object>(binding.name);
        if (!field.valid()) {
            missing = true;
        } else if (!field.is<sol::protected_function>()) {
            EngineLogger::instance()->error("[Script] {} of the entry module is not a function", binding.name);
            notCallable = true;
        } else {
            binding.target = field.as<sol::protected_function>();
        }
    }
    if (missing)
        EngineLogger::instance()->error("[Script] invalid load_config/init/update/shutdown/on_keyboard_hook func!");
    return !missing && !notCallable;
}

bool LuaScriptMgr::loadScriptConfig()
{
    auto result = loadConfigFn();
    if (!result.valid()) {
        const std::string error = errorText(result);
        EngineLogger::instance()->error("[Script] Call before_init failed, sol::error::what() is:\n{}", error);
        reportStoppedStart(error);
        return false;
    }
    try {
        // A configuration that luaToJson refuses, such as a table that contains itself, is logged
        // and left null, and the start still succeeds.
        scriptConfig = luaToJson(result.get<sol::object>());
    } catch (const sol::error& e) {
        EngineLogger::instance()->error("[LuaScriptMgr] script config refused: {}", e.what());
        scriptConfig = nullptr;
    }
    EngineLogger::instance()->info("[LuaScriptMgr] script config: {}", compactDump(scriptConfig));
    return true;
}
