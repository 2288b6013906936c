/*
 * Reads single keys of the script configuration with a type check, returning the caller's fallback
 * when the value is absent or of another type.
 */
#include "ScriptConfiguration.h"

#include "EngineLogger.h"
#include "scripting/LuaScriptMgr.h"

namespace {

// The key's value when it has the wanted type, else null.
const nlohmann::json* typedValue(const nlohmann::json& configuration, const char* key, nlohmann::json::value_t type,
                                 const char* typeName)
{
    // A configuration that is not an object, such as null before any script ran, falls back
    // without a log line, as does a missing key.
    if (!configuration.is_object())
        return nullptr;
    const auto found = configuration.find(key);
    if (found == configuration.end())
        return nullptr;
    // The check is on the exact JSON type: for example, {"title": 3} read as a string logs one
    // error and returns the fallback.
    if (found->type() != type) {
        EngineLogger::instance()->error("[ScriptConfig] {} is not a {} but {}; the default is used.", key, typeName,
                                        found->type_name());
        return nullptr;
    }
    return &*found;
}

} // namespace

nlohmann::json currentScriptConfiguration()
{
    return LuaScriptMgr::instance()->get_script_config();
}

std::string scriptConfigString(const nlohmann::json& configuration, const char* key, const std::string& fallback)
{
    const nlohmann::json* value = typedValue(configuration, key, nlohmann::json::value_t::string, "string");
    return value ? value->get<std::string>() : fallback;
}

bool scriptConfigBool(const nlohmann::json& configuration, const char* key, bool fallback)
{
    const nlohmann::json* value = typedValue(configuration, key, nlohmann::json::value_t::boolean, "boolean");
    return value ? value->get<bool>() : fallback;
}
