#pragma once
// The bytes FreeType reads a face from: a font file mapped read-only (only the pages FreeType
// touches become resident, and the faces of one collection share the mapping), or bytes handed
// over in memory.
#include <cstddef>
#include <memory>

#include <RmlUi/Core/Types.h>

namespace Rml {

class FontFile {
public:
    // Null when the file cannot be opened or mapped.
    static std::shared_ptr<const FontFile> Map(const String& path);
    static std::shared_ptr<const FontFile> Hold(String bytes);
    ~FontFile();
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    const byte* Data() const { return data_; }
    std::size_t Size() const { return size_; }

private:
    FontFile() = default;

    const byte* data_ = nullptr;
    std::size_t size_ = 0;
    void* mapping_ = nullptr; // munmap'ed with the file; null for bytes held in memory
    String bytes_;
};

} // namespace Rml
