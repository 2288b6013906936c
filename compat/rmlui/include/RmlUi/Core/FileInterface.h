#pragma once
// How the library reads documents, style sheets, SVG files and fonts.
#include <cstddef>

#include "Types.h"

namespace Rml {

class FileInterface {
public:
    virtual ~FileInterface() = default;

    // 0 means the file could not be opened.
    virtual FileHandle Open(const String& path) = 0;
    virtual void Close(FileHandle file) = 0;
    virtual size_t Read(void* buffer, size_t size, FileHandle file) = 0;
    // origin is SEEK_SET, SEEK_CUR or SEEK_END.
    virtual bool Seek(FileHandle file, long offset, int origin) = 0;
    virtual size_t Tell(FileHandle file) = 0;
    // Default: seeks to the end and back.
    virtual size_t Length(FileHandle file);
    // Default: Open, Length, Read everything, Close; a short read is logged and still succeeds.
    virtual bool LoadFile(const String& path, String& out_data);
};

} // namespace Rml
