/*
 * Creates the global zos table in the given Lua state, sets its version string and has each topic
 * binder add its own sub-table to that same table. The state pointer is kept in the ZOsBindMod
 * base. This must run before any script refers to zos.
 */
#include "ZOsBindModLua.h"

#include "OsBindClipboard.h"
#include "OsBindEvent.h"
#include "OsBindHotkey.h"
#include "OsBindInput.h"
#include "OsBindPlatform.h"
#include "OsBindSystem.h"
#include "OsBindWindow.h"
#include "core/EngineLogger.h"

namespace {

constexpr const char* moduleVersion = "0.1.0";

} // namespace

void ZOsBindModLua::init_lua_module(sol::state_view* state)
{
    stateView = state;
    sol::table zos = state->create_table();
    state->globals().set("zos", zos);
    zos.set("version", moduleVersion);
    os_bind_input(*state, zos);
    os_bind_event(*state, zos);
    os_bind_window(*state, zos);
    os_bind_platform(*state, zos);
    os_bind_system(*state, zos);
    os_bind_hotkey(*state, zos);
    os_bind_clipboard(*state, zos);
    EngineLogger::instance()->info("[ZOS] init zos lua module successfully!");
}
