/*
 * Routes each resource call by handle kind. A path whose key "/" + base64(path) is in the embedded
 * table gets a handle read from table memory; any other path or handle goes to ResMgr_Base and the
 * disk. Both kinds share the base's handle map. seek and tell are not virtual, so through a
 * ResMgr_Base pointer they reach the base versions, which do nothing for embedded handles.
 */
#include "EmbedResMgr.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Base64.h"
#include "EmbeddedFileTable.h"
#include "EngineLogger.h"

namespace {

std::string tableKey(const std::string& encodedPath)
{
    return "/" + encodedPath;
}

} // namespace

bool EmbedResMgr::isEmbeddedHandle(ResHandle* handle) const
{
    return holds(handle) && handle->isEmbedded;
}

ResHandle* EmbedResMgr::open(const std::string& path)
{
    const std::string encoded = base64_encode(path);
    EngineLogger::instance()->debug("[EmbedRes] open : {} ({})", path, encoded);
    const std::string key = tableKey(encoded);
    // A path missing from the table is no failure for the caller: the disk is tried, and its
    // result, possibly null, is returned.
    if (!embed_table_contains(key.c_str())) {
        EngineLogger::instance()->error("[EmbedRes] Cannot find res: {}", key);
        return ResMgr_Base::open(path);
    }
    EngineLogger::instance()->debug("[EmbedRes] find res: {}", key);
    auto handle = std::make_shared<ResHandle>();
    handle->isEmbedded = true;
    handle->name = key;
    // The address is taken before the move, because handle is empty afterwards.
    ResHandle* address = handle.get();
    add_res_handle(key, std::move(handle));
    return address;
}

void EmbedResMgr::close(ResHandle* handle)
{
    if (isEmbeddedHandle(handle))
        remove_res_handle(handle);
    else
        ResMgr_Base::close(handle);
}

std::size_t EmbedResMgr::read(void* buffer, std::size_t size, ResHandle* handle)
{
    if (!isEmbeddedHandle(handle))
        return ResMgr_Base::read(buffer, size, handle);
    std::uint64_t length = 0;
    const char* data = embed_table_get(handle->name.c_str(), &length, nullptr);
    if (data == nullptr || handle->position >= length)
        return 0;
    // Example: with length 10, position 8 and size 5, this copies 2 bytes and leaves position at
    // 10, so the next read returns 0.
    const std::uint64_t count = std::min<std::uint64_t>(size, length - handle->position);
    std::memcpy(buffer, data + handle->position, count);
    handle->position += count;
    return count;
}

std::size_t EmbedResMgr::length(ResHandle* handle)
{
    if (!isEmbeddedHandle(handle))
        return ResMgr_Base::length(handle);
    std::uint64_t length = 0;
    embed_table_get(handle->name.c_str(), &length, nullptr);
    EngineLogger::instance()->debug("[EmbedRes] length : {}", length);
    return length;
}

bool EmbedResMgr::seek(ResHandle* handle, std::int32_t offset, int origin)
{
    if (!isEmbeddedHandle(handle))
        return ResMgr_Base::seek(handle, offset, origin);
    // this-> is needed because the local named length is already in scope inside its own
    // initializer.
    const auto length = static_cast<std::int64_t>(this->length(handle));
    std::int64_t base = 0;
    switch (origin) {
    case SEEK_SET:
        break;
    case SEEK_CUR:
        base = static_cast<std::int64_t>(handle->position);
        break;
    case SEEK_END:
        base = length;
        break;
    default:
        return false;
    }
    // Example with length 10: SEEK_END with -3 gives 7, then SEEK_CUR with 20 gives 10, and
    // SEEK_SET with -1 gives 0. An unknown origin returned false above and left position
    // unchanged.
    handle->position = static_cast<std::uint64_t>(std::clamp<std::int64_t>(base + offset, 0, length));
    return true;
}

std::size_t EmbedResMgr::tell(ResHandle* handle)
{
    return isEmbeddedHandle(handle) ? handle->position : ResMgr_Base::tell(handle);
}

// This looks only in the table and writes no log line.
bool EmbedResMgr::has_embed_file(const std::string& path) const
{
    return embed_table_contains(tableKey(base64_encode(path)).c_str());
}

const char* EmbedResMgr::get_embed_file_data(const std::string& path, std::uint64_t* size,
                                             std::uint64_t* timestamp) const
{
    const std::string encoded = base64_encode(path);
    EngineLogger::instance()->debug("[EmbedRes] get_embed_file_data : {} ({})", path, encoded);
    return embed_table_get(tableKey(encoded).c_str(), size, timestamp);
}
