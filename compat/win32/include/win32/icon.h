#pragma once
// Icons from the program's own resources. A resource is a PNG the program registers under its
// numeric id (IconResource, the stand-in for the resource script); LoadIconW finds it by that id
// in the executable's module. Only numeric ids and the executable's own resources exist; the
// system's stock icons do not.
#include <cstddef>

#include "win32/types.h"

#define MAKEINTRESOURCEW(i) (reinterpret_cast<LPWSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define MAKEINTRESOURCEA(i) (reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<WORD>(i))))
#define IS_INTRESOURCE(r) ((reinterpret_cast<ULONG_PTR>(r) >> 16) == 0)

// The pixels behind an HICON: a PNG image kept by the program for its whole life.
struct HICON__ {
    const unsigned char* png;
    std::size_t size;
};

namespace win32compat {

// Registers a PNG as icon resource `id` of the executable; declare one as a static object.
class IconResource {
public:
    IconResource(WORD id, const unsigned char* png, std::size_t size);
};

} // namespace win32compat

// hInstance null or the executable's module: the icon resource with that id, else null.
HICON LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName);
