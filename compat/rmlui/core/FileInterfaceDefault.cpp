/*
 * Implements the file interface with C stdio. FileHandle holds the FILE* directly, so a failed
 * fopen gives a null handle, which LoadFile treats as failure.
 */
#include "core/FileInterfaceDefault.h"

#include <cstdio>

namespace Rml {

namespace {
FILE* AsFile(FileHandle file)
{
    return reinterpret_cast<FILE*>(file);
}
} // namespace

FileHandle FileInterfaceDefault::Open(const String& path)
{
    // Binary mode means no newline translation, so the length Tell reports matches the bytes fread
    // returns.
    return reinterpret_cast<FileHandle>(std::fopen(path.c_str(), "rb"));
}

void FileInterfaceDefault::Close(FileHandle file)
{
    std::fclose(AsFile(file));
}

size_t FileInterfaceDefault::Read(void* buffer, size_t size, FileHandle file)
{
    return std::fread(buffer, 1, size, AsFile(file));
}

bool FileInterfaceDefault::Seek(FileHandle file, long offset, int origin)
{
    return std::fseek(AsFile(file), offset, origin) == 0;
}

size_t FileInterfaceDefault::Tell(FileHandle file)
{
    return size_t(std::ftell(AsFile(file)));
}

} // namespace Rml
