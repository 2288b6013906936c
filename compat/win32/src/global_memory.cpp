// Global memory blocks: a size and a lock count in front of the data. Handles are never
// the data pointer itself, so a caller must lock a block to reach its bytes.
#include <cstdint>
#include <cstdlib>
#include <new>

#include "win32/memory.h"

namespace {

struct BlockHeader {
    SIZE_T size;
    int locks;
};

constexpr SIZE_T kAlignment = alignof(std::max_align_t);
constexpr SIZE_T kHeaderSize = (sizeof(BlockHeader) + kAlignment - 1) / kAlignment * kAlignment;

BlockHeader* header(HGLOBAL block)
{
    return static_cast<BlockHeader*>(block);
}

} // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes)
{
    if (bytes > SIZE_MAX - kHeaderSize)
        return nullptr;
    void* memory = (flags & GMEM_ZEROINIT) ? std::calloc(1, kHeaderSize + bytes) : std::malloc(kHeaderSize + bytes);
    if (!memory)
        return nullptr;
    new (memory) BlockHeader{bytes, 0};
    return memory;
}

LPVOID GlobalLock(HGLOBAL block)
{
    if (!block)
        return nullptr;
    ++header(block)->locks;
    return static_cast<unsigned char*>(block) + kHeaderSize;
}

BOOL GlobalUnlock(HGLOBAL block)
{
    if (!block || header(block)->locks == 0)
        return FALSE;
    return --header(block)->locks > 0 ? TRUE : FALSE;
}

SIZE_T GlobalSize(HGLOBAL block)
{
    return block ? header(block)->size : 0;
}

HGLOBAL GlobalFree(HGLOBAL block)
{
    std::free(block);
    return nullptr;
}
