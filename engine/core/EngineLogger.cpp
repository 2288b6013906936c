#include "EngineLogger.h"

#include "SignalSafeLog.h"

EngineLogger::EngineLogger() : BaseLogger("engine", "debug")
{
    BaseLogger::init();
    // The crash line is an engine line: it goes where this logger writes.
    SignalSafeLog::attachFile(file_path());
}
