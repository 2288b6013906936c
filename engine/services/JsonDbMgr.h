#pragma once
// JSON documents in files for the scripts: existence test, load, parse and save, each optionally
// base64-armoured (any non-empty key; the armour hides nothing, it is not encryption).
#include <string>

#include <nlohmann/json.hpp>

#include "core/MgrSingleton.h"

class JsonDbMgr : public MgrSingleton<JsonDbMgr> {
public:
    // Throws std::filesystem::filesystem_error when the status query fails other than not-found.
    bool isJsonFileExist(const std::string& path);
    // out is replaced only on success. A non-empty key whose text is not base64 throws.
    bool loadJson(const std::string& path, nlohmann::json& out, const std::string& key);
    bool parseJson(const std::string& text, nlohmann::json& out, const std::string& key);
    // True when the whole file was written and replaced the old one; on false the old file is
    // intact. Throws std::filesystem::filesystem_error when the folder cannot be made.
    bool saveJson(const std::string& path, const nlohmann::json& value, const std::string& key);
};
