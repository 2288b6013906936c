/*
 * Resolves module handles for two modules only, the executable and ntdll. Each handle is the
 * address of a static Module record, so it stays the same for the life of the process.
 * GetModuleHandleW(nullptr) gives the executable's record, and the ntdll names give the other.
 * GetProcAddress answers just RtlGetVersion, and only from the ntdll handle.
 */
#include "win32/module.h"

#include <cstring>
#include <cwctype>
#include <string_view>

#include "win32/version.h"

namespace {

struct Module {
    std::wstring_view name;
};

Module executableModule{L""};
Module ntdllModule{L"ntdll.dll"};

// The record's address is the handle, so GetProcAddress can recognise ntdll by comparing pointers.
HMODULE handleOf(Module& module)
{
    return reinterpret_cast<HMODULE>(&module);
}

// Compares one wide character at a time after towlower, so what counts as the same letter follows
// the current C locale.
bool equalsIgnoringCase(std::wstring_view a, std::wstring_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::towlower(static_cast<wint_t>(a[i])) != std::towlower(static_cast<wint_t>(b[i])))
            return false;
    return true;
}

// Accepts "ntdll.dll" or "ntdll" in any case; every other name, paths included, gives null.
HMODULE systemModule(LPCWSTR name)
{
    const std::wstring_view requested(name);
    if (equalsIgnoringCase(requested, ntdllModule.name) || equalsIgnoringCase(requested, L"ntdll"))
        return handleOf(ntdllModule);
    return nullptr;
}

} // namespace

HMODULE GetModuleHandleW(LPCWSTR lpModuleName)
{
    return lpModuleName ? systemModule(lpModuleName) : handleOf(executableModule);
}

HMODULE LoadLibraryW(LPCWSTR lpLibFileName)
{
    return lpLibFileName ? systemModule(lpLibFileName) : nullptr;
}

FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName)
{
    if (hModule != handleOf(ntdllModule) || !lpProcName)
        return nullptr;
    if (std::strcmp(lpProcName, "RtlGetVersion") == 0)
        return reinterpret_cast<FARPROC>(&RtlGetVersion);
    return nullptr;
}
