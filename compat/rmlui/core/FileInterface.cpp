/*
 * Builds the default Length and LoadFile on top of the virtual Open, Read, Seek, Tell and Close,
 * so a subclass only needs those primitives.
 */
#include "RmlUi/Core/FileInterface.h"

#include <cstdio>

#include "RmlUi/Core/Log.h"

namespace Rml {

size_t FileInterface::Length(FileHandle file)
{
    // The old position is restored afterwards, so measuring does not disturb the caller's reads.
    const size_t position = Tell(file);
    Seek(file, 0, SEEK_END);
    const size_t length = Tell(file);
    Seek(file, long(position), SEEK_SET);
    return length;
}

bool FileInterface::LoadFile(const String& path, String& out_data)
{
    const FileHandle file = Open(path);
    if (!file)
        return false;
    const size_t length = Length(file);
    out_data.resize(length);
    const size_t read = length ? Read(out_data.data(), length, file) : 0;
    // A short read keeps the bytes that were read and still returns true.
    if (read != length) {
        Log::Message(Log::LT_WARNING, "Could only read %zu of %zu bytes from file %s", read, length, path.c_str());
        out_data.resize(read);
    }
    Close(file);
    return true;
}

} // namespace Rml
