#pragma once
// The running process: its executable's path and the current process and thread ids.
#include "types.h"

inline constexpr DWORD MAX_PATH = 260;

// Only the executable's module (null or GetModuleHandleW(nullptr)); its path is /proc/self/exe.
DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size);
HANDLE GetCurrentProcess();
DWORD GetCurrentProcessId();
DWORD GetCurrentThreadId();
