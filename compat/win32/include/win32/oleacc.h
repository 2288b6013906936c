/*
 * Declares just enough of the COM accessibility types for a caret query to compile: a GUID and the
 * interface id, a VARIANT that names a child, an IAccessible with only location and release, and
 * the type of the function a caller would look up.
 */
#pragma once
// The accessibility interface's caret lookup, declared so callers compile: "oleacc.dll" never
// loads on X11 (LoadLibraryW fails), so AccessibleObjectFromWindow is never reached.
#include "win32/types.h"

struct GUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
};
using IID = GUID;
using REFIID = const IID&;

inline constexpr IID IID_IAccessible{0x618736e0, 0x3c3d, 0x11cf, {0x81, 0x0c, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

#define OBJID_CARET (static_cast<LONG>(0xFFFFFFF8))
#define CHILDID_SELF 0
#define VT_I4 3
#define SUCCEEDED(hr) (static_cast<HRESULT>(hr) >= 0)
#define FAILED(hr) (static_cast<HRESULT>(hr) < 0)

struct VARIANT {
    std::uint16_t vt;
    std::uint16_t wReserved1;
    std::uint16_t wReserved2;
    std::uint16_t wReserved3;
    union {
        LONG lVal;
        LONGLONG llVal;
    };
};

struct IAccessible {
    virtual HRESULT accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) = 0;
    virtual ULONG Release() = 0;

protected:
    // The protected destructor stops callers from deleting an IAccessible through this type, so
    // Release is the only way to let one go.
    ~IAccessible() = default;
};

using AccessibleObjectFromWindowFunction = HRESULT (*)(HWND hwnd, DWORD dwId, REFIID riid, void** ppvObject);
