// File handles live in a fixed table so that opening and closing never allocate: the crash
// filter creates its report file from a signal handler.
#include "win32/file.h"

#include <atomic>
#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <unistd.h>

#include "KernelObject.h"
#include "win32/errors.h"
#include "win32/unicode.h"

namespace {

class FileObject final : public win32::KernelObject {
public:
    bool claim() { return !inUse_.exchange(true); }
    void attach(int fd) { fd_ = fd; }
    void release() { inUse_.store(false); }

    BOOL close() override
    {
        const int result = ::close(fd_);
        fd_ = -1;
        release();
        return result == 0 ? TRUE : FALSE;
    }
    int fd() const override { return fd_; }

private:
    std::atomic<bool> inUse_{false};
    int fd_ = -1;
};

constexpr int maxOpenFiles = 32;
FileObject files[maxOpenFiles];

int openFlags(DWORD desiredAccess, DWORD creationDisposition)
{
    const bool read = (desiredAccess & GENERIC_READ) != 0;
    const bool write = (desiredAccess & GENERIC_WRITE) != 0;
    int flags = O_CLOEXEC | O_NOFOLLOW | (read && write ? O_RDWR : write ? O_WRONLY : O_RDONLY);
    switch (creationDisposition) {
    case CREATE_NEW:
        return flags | O_CREAT | O_EXCL;
    case CREATE_ALWAYS:
        return flags | O_CREAT | O_TRUNC;
    case OPEN_EXISTING:
        return flags;
    case OPEN_ALWAYS:
        return flags | O_CREAT;
    case TRUNCATE_EXISTING:
        return flags | O_TRUNC;
    default:
        return -1;
    }
}

} // namespace

HANDLE CreateFileW(LPCWSTR fileName, DWORD desiredAccess, DWORD /*shareMode*/,
                   LPSECURITY_ATTRIBUTES /*attributes*/, DWORD creationDisposition,
                   DWORD /*flagsAndAttributes*/, HANDLE /*templateFile*/)
{
    const int flags = openFlags(desiredAccess, creationDisposition);
    char path[PATH_MAX];
    if (flags < 0 || fileName == nullptr
        || WideCharToMultiByte(CP_UTF8, 0, fileName, -1, path, sizeof path, nullptr, nullptr) == 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    for (FileObject& file : files) {
        if (!file.claim())
            continue;
        const int fd = open(path, flags, 0600);
        if (fd < 0) {
            SetLastError(win32::errorFromErrno(errno));
            file.release();
            return INVALID_HANDLE_VALUE;
        }
        file.attach(fd);
        SetLastError(ERROR_SUCCESS);
        return win32::handleOf(&file);
    }
    SetLastError(ERROR_TOO_MANY_OPEN_FILES);
    return INVALID_HANDLE_VALUE;
}
