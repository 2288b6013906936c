/*
 * Looks up packed files by exact name. contains and get share one scan that runs until the
 * terminating entry.
 */
#include "EmbeddedFileTable.h"

#include <cstring>

namespace {

// A linear scan: the table holds a few dozen files.
const EmbeddedFileEntry* findEntry(const char* name)
{
    // The terminator is recognised by its null name.
    for (const EmbeddedFileEntry* entry = embedded_file_table; entry->name != nullptr; ++entry) {
        if (std::strcmp(entry->name, name) == 0)
            return entry;
    }
    return nullptr;
}

} // namespace

bool embed_table_contains(const char* name)
{
    return findEntry(name) != nullptr;
}

const char* embed_table_get(const char* name, std::uint64_t* size, std::uint64_t* timestamp)
{
    const EmbeddedFileEntry* entry = findEntry(name);
    if (entry == nullptr)
        return nullptr;
    if (size != nullptr)
        *size = entry->size - 1;
    if (timestamp != nullptr)
        *timestamp = entry->timestamp;
    return entry->data;
}
