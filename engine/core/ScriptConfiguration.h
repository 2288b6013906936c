#pragma once
// The script configuration: the JSON object made from the table that the entry script's
// load_config returns. Read-only for the engine. A script may return anything (nil, an array,
// a key of another type), so every reader takes its value through the typed lookups below.
#include <string>

#include <nlohmann/json.hpp>

// A copy of the current script configuration; null while no script has supplied one.
nlohmann::json currentScriptConfiguration();

// The key's value when the configuration is an object and the key holds the expected type;
// otherwise the fallback. A key that is present with another type is logged (one error line).
std::string scriptConfigString(const nlohmann::json& configuration, const char* key, const std::string& fallback);
bool scriptConfigBool(const nlohmann::json& configuration, const char* key, bool fallback);
