// Log.Message and print: the UI library's log first, then the host's script log.
#include <cmath>
#include <string>

#include "bind/Bind.h"
#include "plugin/SolLuaPlugin.h"

namespace Rml::SolLua {

namespace {

// A whole number names its type; a fraction, and a number that is no log type, count as 0.
Log::Type LogType(double number)
{
    if (number != std::trunc(number) || number < 0 || number >= double(Log::LT_MAX))
        return Log::LT_ALWAYS;
    return static_cast<Log::Type>(static_cast<int>(number));
}

Log::Type ScriptLevel(Log::Type type)
{
    switch (type) {
    case Log::LT_ERROR:
    case Log::LT_WARNING:
    case Log::LT_INFO:
        return type;
    default:
        return Log::LT_DEBUG;
    }
}

} // namespace

void BindLog(sol::state_view lua)
{
    sol::table log_types = lua.new_enum("RmlLogType", {std::pair<std::string_view, int>{"always", Log::LT_ALWAYS},
                                                      {"error", Log::LT_ERROR},
                                                      {"warning", Log::LT_WARNING},
                                                      {"info", Log::LT_INFO},
                                                      {"debug", Log::LT_DEBUG}});
    sol::table log = lua.create_named_table("Log");
    log["logtype"] = log_types;
    log.set_function("Message", [](double type, const std::string& message) {
        const Log::Type log_type = LogType(type);
        SolLuaPlugin::Get().LogScriptMessage(log_type, ScriptLevel(log_type), message);
    });
    lua.set_function("print", [](const std::string& message) {
        SolLuaPlugin::Get().LogScriptMessage(Log::LT_INFO, Log::LT_DEBUG, message);
    });
}

} // namespace Rml::SolLua
