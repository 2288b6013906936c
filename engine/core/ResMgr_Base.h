#pragma once
// The disk side of resource access and the table of open handles. Every handle stays owned
// here until its own close, even when the same path is open more than once.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "ResHandle.h"

class ResMgr_Base {
public:
    virtual ~ResMgr_Base() = default;

    // Opens rootDir + path, else path; null when neither opens.
    virtual ResHandle* open(const std::string& path);
    virtual void close(ResHandle* handle);
    virtual std::size_t read(void* buffer, std::size_t size, ResHandle* handle);
    virtual std::size_t length(ResHandle* handle);

    bool seek(ResHandle* handle, std::int32_t offset, int origin);
    std::size_t tell(ResHandle* handle);

    void add_res_handle(const std::string& key, std::shared_ptr<ResHandle> handle);
    void remove_res_handle(ResHandle* handle);

    // Directory tried first for disk files.
    std::string rootDir;

protected:
    // Whether the handle is one this manager holds open; anything else is never dereferenced.
    bool holds(ResHandle* handle) const { return handleMap.count(handle) != 0; }
    bool isDiskHandle(ResHandle* handle) const { return holds(handle) && handle->isFile; }

private:
    std::shared_ptr<ResHandle> openDiskFile(const std::string& path) const;

    std::unordered_map<ResHandle*, std::shared_ptr<ResHandle>> handleMap;
};
