#include "win32/icon.h"

#include <map>
#include <mutex>

#include "win32/module.h"

namespace {

struct IconTable {
    std::mutex mutex;
    std::map<WORD, HICON__> icons;
};

// Resources register from static constructors, so the table must exist before any of them.
IconTable& iconTable()
{
    static IconTable* table = new IconTable;
    return *table;
}

} // namespace

namespace win32compat {

IconResource::IconResource(WORD id, const unsigned char* png, std::size_t size)
{
    IconTable& table = iconTable();
    std::lock_guard lock(table.mutex);
    table.icons[id] = HICON__{png, size};
}

} // namespace win32compat

HICON LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName)
{
    // Only the executable carries resources.
    if (hInstance != nullptr && hInstance != GetModuleHandleW(nullptr))
        return nullptr;
    if (!IS_INTRESOURCE(lpIconName))
        return nullptr;
    IconTable& table = iconTable();
    std::lock_guard lock(table.mutex);
    const auto found = table.icons.find(static_cast<WORD>(reinterpret_cast<ULONG_PTR>(lpIconName)));
    return found == table.icons.end() ? nullptr : &found->second;
}
