#pragma once
// The logger of the scripts' print and UI log, "script".
#include "BaseLogger.h"
#include "Singleton.h"

class ScriptLogger : public Singleton<ScriptLogger>, public BaseLogger {
public:
    ScriptLogger();
};
