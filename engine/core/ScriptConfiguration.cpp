#include "ScriptConfiguration.h"

// The script host keeps the configuration and answers here; without a script host there is none.
nlohmann::json currentScriptConfiguration()
{
    return nullptr;
}
