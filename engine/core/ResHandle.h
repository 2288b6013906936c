#pragma once
// One open resource: a range of the embedded file table, or a file on disk.
#include <cstdint>
#include <cstdio>
#include <string>

struct ResHandle {
    bool isFile = false;
    std::FILE* file = nullptr;
    bool isEmbedded = false;
    // The table key "/" + base64(path) of an embedded resource; empty for a disk file.
    std::string name;
    // Read offset of an embedded resource, kept within 0..length.
    std::uint64_t position = 0;
};
