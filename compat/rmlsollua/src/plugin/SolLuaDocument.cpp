/*
 * Gives each document its own Lua environment, a table whose metatable sends missed look-ups to
 * the globals, so global writes by its scripts stay in the document while reads still reach shared
 * globals. The document's script files and its listeners' functions run with this environment
 * through the SetFunctionEnvironment helpers. Each document registers itself with the plugin,
 * which empties the environment at shutdown, after which LoadExternalScript does nothing.
 */
#include "plugin/SolLuaDocument.h"

namespace Rml::SolLua {

SolLuaDocument::SolLuaDocument(lua_State* L)
{
    sol::state_view lua(L);
    environment_ = lua.create_table();
    sol::table fallback = lua.create_table();
    fallback.raw_set("__index", lua.globals());
    sol::detail::stack_guard guard(L);
    // The metatable is set through the C API; the guard drops both pushed tables afterwards.
    environment_.push(L);
    fallback.push(L);
    lua_setmetatable(L, -2);
    SolLuaPlugin::Get().Track(this);
}

SolLuaDocument::~SolLuaDocument()
{
    SolLuaPlugin::Get().Untrack(this);
}

// Inline script content is ignored entirely.
void SolLuaDocument::LoadInlineScript(const String& /*content*/, const String& /*source_path*/, int /*source_line*/) {}

void SolLuaDocument::LoadExternalScript(const String& source_path)
{
    // After ReleaseReferences the environment is empty, so no file is run.
    if (!environment_.valid())
        return;
    sol::state_view lua(environment_.lua_state());
    sol::load_result loaded = lua.load_file(source_path);
    if (!loaded.valid()) {
        LogLuaError(loaded.error_message());
        return;
    }
    sol::protected_function chunk = loaded;
    // Uses setfenv, so the chunk's globals resolve in the document table, not in the shared
    // globals.
    SetFunctionEnvironment(chunk, environment_);
    sol::protected_function_result result = chunk();
    if (!result.valid())
        LogLuaError(result.get<std::string>());
}

void SolLuaDocument::ReleaseReferences()
{
    environment_.reset();
}

bool SetFunctionEnvironment(const sol::reference& fn, const sol::reference& env)
{
    lua_State* L = fn.lua_state();
    // An empty reference has no state, so there is nothing to set.
    if (L == nullptr)
        return false;
    sol::detail::stack_guard guard(L);
    fn.push(L);
    return SetFunctionEnvironment(L, lua_gettop(L), env);
}

bool SetFunctionEnvironment(lua_State* L, int index, const sol::reference& env)
{
    if (!env.valid() || !lua_isfunction(L, index))
        return false;
    sol::detail::stack_guard guard(L);
    env.push(L);
    // setfenv pops env and returns 0 when the value cannot take an environment.
    return lua_setfenv(L, index) != 0;
}

} // namespace Rml::SolLua
