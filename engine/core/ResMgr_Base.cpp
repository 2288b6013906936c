/*
 * Opens disk files in binary mode and keeps each handle in a map keyed by its own address, so open
 * can return a raw pointer while the map owns the handle. Every operation checks the map first; a
 * handle not in it, or not a disk file, gets 0, false or no action.
 */
#include "ResMgr_Base.h"

#include "EngineLogger.h"

std::shared_ptr<ResHandle> ResMgr_Base::openDiskFile(const std::string& path) const
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return nullptr;
    auto handle = std::make_shared<ResHandle>();
    handle->isFile = true;
    handle->file = file;
    return handle;
}

ResHandle* ResMgr_Base::open(const std::string& path)
{
    EngineLogger::instance()->warn("[EmbedRes] Try load res from local disk: {}", path);
    // rootDir is prefixed as a plain string, so it must carry its own trailing separator. The bare
    // path is the fallback.
    std::shared_ptr<ResHandle> handle = openDiskFile(rootDir + path);
    if (!handle)
        handle = openDiskFile(path);
    if (!handle)
        return nullptr;
    // The path here is only logged. The key is the handle's address, so opening the same path
    // twice gives two entries.
    add_res_handle(path, handle);
    return handle.get();
}

void ResMgr_Base::close(ResHandle* handle)
{
    if (!isDiskHandle(handle))
        return;
    std::fclose(handle->file);
    handle->file = nullptr;
    remove_res_handle(handle);
}

std::size_t ResMgr_Base::read(void* buffer, std::size_t size, ResHandle* handle)
{
    if (!holds(handle))
        return 0;
    EngineLogger::instance()->warn("[EmbedRes] Try read res from local disk: {}", handle->name);
    if (!isDiskHandle(handle))
        return 0;
    return std::fread(buffer, 1, size, handle->file);
}

std::size_t ResMgr_Base::length(ResHandle* handle)
{
    if (!isDiskHandle(handle))
        return 0;
    // The current position is saved and restored, so measuring the length leaves the read position
    // where it was.
    const long current = std::ftell(handle->file);
    std::fseek(handle->file, 0, SEEK_END);
    const long end = std::ftell(handle->file);
    std::fseek(handle->file, current, SEEK_SET);
    // A failed ftell returns -1, which is reported as 0.
    return end > 0 ? static_cast<std::size_t>(end) : 0;
}

bool ResMgr_Base::seek(ResHandle* handle, std::int32_t offset, int origin)
{
    return isDiskHandle(handle) && std::fseek(handle->file, offset, origin) == 0;
}

std::size_t ResMgr_Base::tell(ResHandle* handle)
{
    if (!isDiskHandle(handle))
        return 0;
    const long position = std::ftell(handle->file);
    return position > 0 ? static_cast<std::size_t>(position) : 0;
}

void ResMgr_Base::add_res_handle(const std::string& key, std::shared_ptr<ResHandle> handle)
{
    EngineLogger::instance()->debug("[ResMgr] add_res_handle filepath:{}", key);
    ResHandle* address = handle.get();
    handleMap[address] = std::move(handle);
}

void ResMgr_Base::remove_res_handle(ResHandle* handle)
{
    EngineLogger::instance()->debug("[ResMgr] remove_res_handle");
    for (auto entry = handleMap.begin(); entry != handleMap.end();) {
        if (entry->first == handle) {
            entry = handleMap.erase(entry);
        } else {
            EngineLogger::instance()->debug("[ResMgr] 33333");
            ++entry;
        }
    }
}
