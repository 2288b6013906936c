#include "ScriptConfiguration.h"

#include "scripting/LuaScriptMgr.h"

nlohmann::json currentScriptConfiguration()
{
    return LuaScriptMgr::instance()->get_script_config();
}
