/*
 * Forwards each lifecycle stage to the LuaScriptMgr singleton and logs whether before_init and
 * init succeeded, while update, shutdown and pumpResponses pass straight through and post_shutdown
 * only reports success.
 */
#include "ScriptingMgr.h"

#include "LuaScriptMgr.h"
#include "core/EngineLogger.h"

bool ScriptingMgr::before_init()
{
    const bool ok = LuaScriptMgr::instance()->before_init();
    if (ok)
        EngineLogger::instance()->info("[ScriptingMgr] [before_init] successfully!");
    else
        EngineLogger::instance()->error("[ScriptingMgr] [before_init] failed!");
    return ok;
}

bool ScriptingMgr::init()
{
    const bool ok = LuaScriptMgr::instance()->init();
    if (ok)
        EngineLogger::instance()->info("[ScriptingMgr] [init] successfully!");
    else
        EngineLogger::instance()->error("[ScriptingMgr] [init] failed!");
    return ok;
}

void ScriptingMgr::update(float dt)
{
    LuaScriptMgr::instance()->update(dt);
}

void ScriptingMgr::shutdown()
{
    LuaScriptMgr::instance()->shutdown();
    // Logged as successful whatever the script's shutdown did, since LuaScriptMgr::shutdown logs
    // its own errors and returns nothing.
    EngineLogger::instance()->info("[ScriptingMgr] [shutdown] successfully!");
}

bool ScriptingMgr::post_shutdown()
{
    EngineLogger::instance()->info("[ScriptingMgr] [post shutdown] successfully!");
    return true;
}

void ScriptingMgr::pumpResponses()
{
    LuaScriptMgr::instance()->pumpResponses();
}
