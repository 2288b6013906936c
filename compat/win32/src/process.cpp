#include "win32/process.h"

#include <cerrno>
#include <climits>
#include <cstring>

#include <unistd.h>

#include "KernelObject.h"
#include "win32/errors.h"
#include "win32/module.h"

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size)
{
    if (module != nullptr && module != GetModuleHandleW(nullptr)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
    if (length < 0) {
        SetLastError(win32::errorFromErrno(errno));
        return 0;
    }
    if (size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    const auto pathLength = static_cast<DWORD>(length);
    if (pathLength >= size) {
        // Truncated and terminated; the full buffer size is the caller's sign of truncation.
        std::memcpy(fileName, path, size - 1);
        fileName[size - 1] = '\0';
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    std::memcpy(fileName, path, pathLength);
    fileName[pathLength] = '\0';
    SetLastError(ERROR_SUCCESS);
    return pathLength;
}

HANDLE GetCurrentProcess()
{
    // The pseudo handle of the current process, as on Windows.
    return INVALID_HANDLE_VALUE;
}

DWORD GetCurrentProcessId()
{
    return static_cast<DWORD>(getpid());
}

DWORD GetCurrentThreadId()
{
    return static_cast<DWORD>(gettid());
}
