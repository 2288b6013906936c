#pragma once
// JSON documents in files for the scripts: existence test, load, parse and save, each optionally
// base64-armoured (any non-empty key; the armour hides nothing, it is not encryption), and the
// lock that keeps a folder of documents to one writing process.
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "FolderLock.h"
#include "core/MgrSingleton.h"

class JsonDbMgr : public MgrSingleton<JsonDbMgr> {
public:
    // Builds a caller's own value from a document's text: the JSON parse error's message, or
    // nothing when the text parsed. The text is the parser's to use as scratch space.
    using TextParser = std::function<std::optional<std::string>(std::string& text)>;
    // Hands a document, in the file format of JsonTextOutput, to the writer in chunks.
    using TextProducer = std::function<void(const std::function<void(std::string_view chunk)>& write)>;

    // Throws std::filesystem::filesystem_error when the status query fails other than not-found.
    bool isJsonFileExist(const std::string& path);
    // out is replaced only on success. A non-empty key whose text is not base64 throws.
    bool loadJson(const std::string& path, nlohmann::json& out, const std::string& key);
    bool loadJson(const std::string& path, const TextParser& parse, const std::string& key);
    bool parseJson(const std::string& text, nlohmann::json& out, const std::string& key);
    bool parseJson(const std::string& text, const TextParser& parse, const std::string& key);
    // True when the whole file was written and replaced the old one; on false the old file is
    // intact. Throws std::filesystem::filesystem_error when the folder cannot be made (logged
    // with its reason first), and what produce throws. Whether the file holds the latest
    // content goes to the exit report (core/ExitReport.h).
    bool saveJson(const std::string& path, const nlohmann::json& value, const std::string& key);
    bool saveJson(const std::string& path, const TextProducer& produce, const std::string& key);
    // Locks the folder of path for the rest of the process (FolderLock.h), so that no other
    // process writes there, and makes the folder and the file at path owner-only when they are
    // the store's own (below the working directory). From then on a save into that folder needs
    // the lock: one that could not be taken, or was lost, is tried again at each save, and saves
    // fail while it cannot be had.
    FolderLockResult lockFolder(const std::string& path);

private:
    bool replaceDocument(const std::string& path, const TextProducer& produce, const std::string& key);
    bool mayWriteInto(const std::string& folder);

    // The folders lockFolder was asked for, as absolute paths.
    std::set<std::string> foldersToHold;
};
