#include "JsonDbMgr.h"

#include <filesystem>

#include "FileIo.h"
#include "JsonFileWriter.h"
#include "core/Base64.h"
#include "core/EngineLogger.h"
#include "core/ExitReport.h"

namespace {

// A load or parse into a JSON tree, parsed strictly (no comments, nothing but whitespace after
// the value); out takes the tree only when it succeeds.
template <typename Read>
bool readIntoTree(nlohmann::json& out, Read read)
{
    nlohmann::json value;
    const bool parsed = read([&value](std::string& text) -> std::optional<std::string> {
        try {
            value = nlohmann::json::parse(text, nullptr, true, false);
        } catch (const nlohmann::json::parse_error& error) {
            return error.what();
        }
        return std::nullopt;
    });
    if (parsed)
        out = std::move(value);
    return parsed;
}

// The folders of a relative path below the working directory are the store's own: the file's
// folder is kept owner-only however it was made. Folders elsewhere are left as they are.
bool isOwnFolder(const std::filesystem::path& folder)
{
    if (folder.empty() || folder.is_absolute())
        return false;
    for (const auto& part : folder) {
        if (part == "..")
            return false;
    }
    return true;
}

// The folder that holds path, as an absolute path: the same folder is one name, however a
// caller writes it.
std::string absoluteFolderOf(const std::string& path)
{
    return std::filesystem::absolute(path).parent_path().lexically_normal().string();
}

bool saveFailed(const std::string& path)
{
    EngineLogger::instance()->error("[JsonDb] Failed to save json to file: {}.", path);
    return false;
}

// The lock of a folder to hold, with a line for each way it fails: at the given level while
// another process holds it (at start the single-instance guard usually tells of that process).
FolderLockResult takeFolderLock(const std::string& folder, spdlog::level::level_enum heldByAnotherLevel)
{
    const FolderLockResult lock = lockFolderForLife(folder);
    EngineLogger* log = EngineLogger::instance();
    if (lock.state == FolderLockResult::State::HeldByAnother)
        log->log(heldByAnotherLevel, "[JsonDb] Folder {} is held by another process.", folder);
    else if (lock.state == FolderLockResult::State::Unavailable)
        log->error("[JsonDb] Cannot lock folder: {}. {}", folder, lock.reason);
    else if (lock.renewed)
        log->warn("[JsonDb] The lock file of folder {} was removed or replaced; it is taken again.", folder);
    return lock;
}

// The store's own folder and file are the user's alone from the start on, however they were
// made or restored, not only from the first save.
void makeOwnFilesPrivate(const std::string& path)
{
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (!isOwnFolder(parent))
        return;
    if (const auto error = makeFolderPrivate(parent.string()))
        EngineLogger::instance()->warn("[JsonDb] Cannot make folder private: {}. {}", parent.string(), *error);
    if (const auto error = makeFilePrivate(path))
        EngineLogger::instance()->warn("[JsonDb] Cannot make file private: {}. {}", path, *error);
}

void prepareFolder(const std::string& path)
{
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    if (parent.empty())
        return;
    if (!std::filesystem::exists(parent)) {
        createPrivateDirectories(parent.string());
        return;
    }
    if (!isOwnFolder(parent))
        return;
    if (const auto error = makeFolderPrivate(parent.string()))
        EngineLogger::instance()->warn("[JsonDb] Cannot make folder private: {}. {}", parent.string(), *error);
}

} // namespace

bool JsonDbMgr::isJsonFileExist(const std::string& path)
{
    return std::filesystem::exists(path);
}

bool JsonDbMgr::loadJson(const std::string& path, nlohmann::json& out, const std::string& key)
{
    return readIntoTree(out, [&](const TextParser& parse) { return loadJson(path, parse, key); });
}

bool JsonDbMgr::loadJson(const std::string& path, const TextParser& parse, const std::string& key)
{
    std::string content;
    const FileReadResult read = readWholeFile(path, content);
    if (!read.notRegular.empty()) {
        EngineLogger::instance()->error("[JsonDb] Not a regular file: {} is {}; it is left as it is.", path,
                                        read.notRegular);
        return false;
    }
    if (!read.ok) {
        EngineLogger::instance()->error("[JsonDb] Cannot open file: {}.", path);
        return false;
    }
    if (!key.empty())
        content = base64_decode(content);
    if (const auto error = parse(content)) {
        EngineLogger::instance()->error("[JsonDb] JSON parse error. filepath:{} \n error: {}.", path, *error);
        return false;
    }
    EngineLogger::instance()->info("[JsonDb] Successfully load json to file: {}", path);
    return true;
}

bool JsonDbMgr::parseJson(const std::string& text, nlohmann::json& out, const std::string& key)
{
    return readIntoTree(out, [&](const TextParser& parse) { return parseJson(text, parse, key); });
}

bool JsonDbMgr::parseJson(const std::string& text, const TextParser& parse, const std::string& key)
{
    std::string content = key.empty() ? text : base64_decode(text);
    if (const auto error = parse(content)) {
        EngineLogger::instance()->error("[JsonDb] JSON parse error. content:{} \n error: {}.", text, *error);
        return false;
    }
    EngineLogger::instance()->info("[JsonDb] Successfully parse json: {}", text.size());
    return true;
}

bool JsonDbMgr::saveJson(const std::string& path, const nlohmann::json& value, const std::string& key)
{
    return saveJson(path, [&value](const ChunkWriter& write) { JsonFileWriter(write).write(value); }, key);
}

bool JsonDbMgr::saveJson(const std::string& path, const TextProducer& produce, const std::string& key)
{
    bool saved = false;
    try {
        saved = replaceDocument(path, produce, key);
    } catch (...) {
        ExitReport::instance()->noteSave(path, false);
        throw;
    }
    ExitReport::instance()->noteSave(path, saved);
    return saved;
}

bool JsonDbMgr::replaceDocument(const std::string& path, const TextProducer& produce, const std::string& key)
{
    // A folder this process cannot hold is left as it is, its mode too.
    if (!mayWriteInto(absoluteFolderOf(path)))
        return saveFailed(path);
    try {
        prepareFolder(path);
    } catch (const std::filesystem::filesystem_error& error) {
        EngineLogger::instance()->error("[JsonDb] Cannot create folder: {}. {}", error.path1().string(),
                                        error.code().message());
        saveFailed(path);
        throw;
    }
    FileReplaceResult result;
    if (key.empty()) {
        result = replaceFileAtomically(path, produce);
    } else {
        std::string text;
        produce([&text](std::string_view chunk) { text.append(chunk); });
        result = replaceFileAtomically(path, base64_encode(text));
    }
    if (result.failedAt == FileReplaceResult::Step::Open)
        EngineLogger::instance()->error("[JsonDb] Cannot open file: {}.", path);
    else if (!result.ok())
        EngineLogger::instance()->error("[JsonDb] Cannot write file: {}. {}", path, result.reason);
    if (!result.ok())
        return saveFailed(path);
    EngineLogger::instance()->info("[JsonDb] Successfully save json to file: {}", path);
    return true;
}

FolderLockResult JsonDbMgr::lockFolder(const std::string& path)
{
    const std::string folder = absoluteFolderOf(path);
    foldersToHold.insert(folder);
    const FolderLockResult lock = takeFolderLock(folder, spdlog::level::debug);
    if (lock.held())
        makeOwnFilesPrivate(path);
    return lock;
}

bool JsonDbMgr::mayWriteInto(const std::string& folder)
{
    return !foldersToHold.contains(folder) || takeFolderLock(folder, spdlog::level::err).held();
}
