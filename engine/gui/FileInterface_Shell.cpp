/*
 * Implements the UI library's file interface by forwarding each call to the embedded resource
 * manager. That manager's handle pointers serve as the library's file handles, and opens, closes
 * and reads are logged.
 */
#include "FileInterface_Shell.h"

#include "core/EmbedResMgr.h"
#include "core/EngineLogger.h"

namespace {

// File handles are the resource manager's handle addresses.
ResHandle* handleOf(Rml::FileHandle file)
{
    return reinterpret_cast<ResHandle*>(file);
}

} // namespace

FileInterface_Shell::FileInterface_Shell(const Rml::String& rootPath) : root(rootPath)
{
    EngineLogger::instance()->info("[ZUI] Set Root: {}", root);
    // This sets the shared resource manager's root directory, so every later lookup through that
    // manager uses this root, not only the UI's lookups.
    EmbedResMgr::instance()->rootDir = root;
}

Rml::FileHandle FileInterface_Shell::Open(const Rml::String& path)
{
    EngineLogger::instance()->info("[ZUI] Open file: {}", path);
    auto file = reinterpret_cast<Rml::FileHandle>(EmbedResMgr::instance()->open(path));
    // A zero handle is how the UI library learns that the open failed.
    if (file == 0)
        EngineLogger::instance()->error("[ZUI] Cannot open file: {}", path);
    return file;
}

void FileInterface_Shell::Close(Rml::FileHandle file)
{
    EngineLogger::instance()->info("[ZUI] Close file: {}", file);
    EmbedResMgr::instance()->close(handleOf(file));
}

size_t FileInterface_Shell::Read(void* buffer, size_t size, Rml::FileHandle file)
{
    const size_t read = EmbedResMgr::instance()->read(buffer, size, handleOf(file));
    EngineLogger::instance()->info("[ZUI] Read file: {}, size: {}", file, read);
    return read;
}

bool FileInterface_Shell::Seek(Rml::FileHandle file, long offset, int origin)
{
    // The offset is narrowed to 32 bits, and the origin is passed on unchanged.
    return EmbedResMgr::instance()->seek(handleOf(file), static_cast<std::int32_t>(offset), origin);
}

size_t FileInterface_Shell::Tell(Rml::FileHandle file)
{
    return EmbedResMgr::instance()->tell(handleOf(file));
}

size_t FileInterface_Shell::Length(Rml::FileHandle file)
{
    return EmbedResMgr::instance()->length(handleOf(file));
}
