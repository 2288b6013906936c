/*
 * Provides a font file's bytes either as a read-only private mapping of a file on disk or as a
 * string moved into the object. Both paths set data_ and size_ to the same view, and the
 * destructor unmaps only what Map mapped.
 */
#include "text/FontFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Rml {

std::shared_ptr<const FontFile> FontFile::Map(const String& path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat status {};
    void* mapping = MAP_FAILED;
    // Only non-empty regular files are mapped, since a zero-length mapping fails.
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size > 0)
        mapping = mmap(nullptr, static_cast<std::size_t>(status.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    // The mapping keeps the file's pages reachable without the descriptor.
    close(fd);
    if (mapping == MAP_FAILED)
        return nullptr;
    std::shared_ptr<FontFile> file(new FontFile());
    file->mapping_ = mapping;
    file->data_ = static_cast<const byte*>(mapping);
    file->size_ = static_cast<std::size_t>(status.st_size);
    return file;
}

std::shared_ptr<const FontFile> FontFile::Hold(String bytes)
{
    std::shared_ptr<FontFile> file(new FontFile());
    file->bytes_ = std::move(bytes);
    // The pointer into bytes_ stays valid because a FontFile can be neither copied nor moved once
    // made.
    file->data_ = reinterpret_cast<const byte*>(file->bytes_.data());
    file->size_ = file->bytes_.size();
    return file;
}

FontFile::~FontFile()
{
    if (mapping_)
        munmap(mapping_, size_);
}

} // namespace Rml
