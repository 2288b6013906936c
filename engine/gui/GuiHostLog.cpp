/*
 * Sends UI library messages to the engine's loggers: script messages go to the script logger at a
 * level matched to the library's type, and warnings go to the engine logger.
 */
#include "GuiHostLog.h"

#include "core/EngineLogger.h"
#include "core/ScriptLogger.h"

namespace {

spdlog::level::level_enum scriptLevel(Rml::Log::Type level)
{
    switch (level) {
    case Rml::Log::LT_ERROR: return spdlog::level::err;
    case Rml::Log::LT_WARNING: return spdlog::level::warn;
    case Rml::Log::LT_INFO: return spdlog::level::info;
    // Any type not listed, including the library's debug type, is logged at debug level.
    default: return spdlog::level::debug;
    }
}

} // namespace

void GuiHostLog::ScriptMessage(Rml::Log::Type level, const Rml::String& message)
{
    // The message is passed as an argument to "{}", so braces inside it are not read as format
    // fields.
    ScriptLogger::instance()->log(scriptLevel(level), "{}", message);
}

void GuiHostLog::EngineWarning(const Rml::String& message)
{
    EngineLogger::instance()->warn("{}", message);
}
