#pragma once
// The engine's own logger, "engine".
#include "BaseLogger.h"
#include "Singleton.h"

class EngineLogger : public Singleton<EngineLogger>, public BaseLogger {
public:
    EngineLogger();
};
