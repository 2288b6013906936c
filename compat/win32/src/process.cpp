#include "win32/process.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <string_view>

#include <sys/stat.h>
#include <unistd.h>

#include "KernelObject.h"
#include "win32/errors.h"
#include "win32/module.h"

namespace {

// The kernel names a running program whose file was removed "<path> (deleted)". A program
// replaced by an update (a new file renamed over it) is at that path again, and the path is the
// one it was started from, as the other system reports it: the mark is dropped, unless the file
// at the marked path is the program itself.
std::size_t withoutDeletedMark(const char* path, std::size_t length)
{
    constexpr std::string_view mark = " (deleted)";
    const std::string_view name(path, length);
    if (!name.ends_with(mark))
        return length;
    struct stat running {};
    struct stat named {};
    if (stat("/proc/self/exe", &running) == 0 && stat(path, &named) == 0 && running.st_dev == named.st_dev
        && running.st_ino == named.st_ino)
        return length;
    return length - mark.size();
}

} // namespace

DWORD GetModuleFileNameA(HMODULE module, LPSTR fileName, DWORD size)
{
    if (module != nullptr && module != GetModuleHandleW(nullptr)) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    char path[PATH_MAX];
    const ssize_t linkLength = readlink("/proc/self/exe", path, sizeof path - 1);
    if (linkLength < 0) {
        SetLastError(win32::errorFromErrno(errno));
        return 0;
    }
    path[linkLength] = '\0';
    const std::size_t length = withoutDeletedMark(path, static_cast<std::size_t>(linkLength));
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
