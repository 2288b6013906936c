#pragma once
// The application's files packed into the executable. Each entry names a file by "/" plus
// the base64 of its path (e.g. "script/init.lua" -> "/c2NyaXB0L2luaXQubHVh"); the table ends
// with an all-zero entry.
#include <cstdint>

struct EmbeddedFileEntry {
    const char* name;
    // The file's bytes followed by one NUL.
    const char* data;
    // Including that NUL.
    std::uint64_t size;
    // Unix time of packing, the same in every entry.
    std::uint64_t timestamp;
};
static_assert(sizeof(EmbeddedFileEntry) == 32);

extern const EmbeddedFileEntry embedded_file_table[];

bool embed_table_contains(const char* name);

// The entry's data, or null. On a match writes the length without the NUL and the time stamp
// through the pointers that are not null.
const char* embed_table_get(const char* name, std::uint64_t* size, std::uint64_t* timestamp);
