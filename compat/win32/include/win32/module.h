#pragma once
// Modules: the executable itself and the system libraries the engine looks functions up in.
// Only "ntdll.dll" (RtlGetVersion) exists besides the executable; LoadLibraryW of anything
// else fails, notably "oleacc.dll": X11 has no accessible caret, so callers take their fallbacks.
#include "win32/types.h"

// void (*)() rather than INT_PTR (*)(): GCC lets that one be cast to any function type quietly.
using FARPROC = void (*)();

// Null: the executable's module. Otherwise only modules that exist (see above).
HMODULE GetModuleHandleW(LPCWSTR lpModuleName);
HMODULE LoadLibraryW(LPCWSTR lpLibFileName);
FARPROC GetProcAddress(HMODULE hModule, LPCSTR lpProcName);
