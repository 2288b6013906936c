/*
 * Creates the "script" logger with "debug" passed to BaseLogger and runs its init at once.
 */
#include "ScriptLogger.h"

ScriptLogger::ScriptLogger() : BaseLogger("script", "debug")
{
    BaseLogger::init();
}
