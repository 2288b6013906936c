#pragma once
// Application files, served from the embedded file table when packed there and otherwise
// from the disk.
#include <cstdint>
#include <string>

#include "MgrSingleton.h"
#include "ResMgr_Base.h"

class EmbedResMgr : public ResMgr_Base, public MgrSingleton<EmbedResMgr> {
public:
    ResHandle* open(const std::string& path) override;
    void close(ResHandle* handle) override;
    std::size_t read(void* buffer, std::size_t size, ResHandle* handle) override;
    std::size_t length(ResHandle* handle) override;

    // Origins SEEK_SET, SEEK_CUR, SEEK_END; an embedded position stays within 0..length.
    bool seek(ResHandle* handle, std::int32_t offset, int origin);
    std::size_t tell(ResHandle* handle);

    bool has_embed_file(const std::string& path) const;
    // The file's NUL-terminated bytes in the table, or null; never the disk.
    const char* get_embed_file_data(const std::string& path, std::uint64_t* size, std::uint64_t* timestamp) const;

private:
    bool isEmbeddedHandle(ResHandle* handle) const;
};
