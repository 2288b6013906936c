#pragma once
// The script configuration: the JSON object made from the table that the entry script's
// load_config returns. Read-only for the engine.
#include <nlohmann/json.hpp>

// A copy of the current script configuration; null while no script has supplied one.
nlohmann::json currentScriptConfiguration();
