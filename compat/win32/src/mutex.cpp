// Named mutexes over flock(2). One lock file per name; within the process every handle of a
// name shares one open file, so ownership is per thread as on Windows and a second handle does
// not lock against the first. A lock file of a wrong kind (a link, a folder, anything but a
// regular file of this user) is never used: the mutex is not made, and a line on standard error
// names the file and what is wrong with it.
#include "win32/mutex.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "KernelObject.h"
#include "mutex_folder.h"
#include "win32/errors.h"
#include "win32/process.h"

namespace {

struct NamedLock {
    std::string path;
    int fd = -1;
    DWORD ownerThread = 0;
    unsigned recursion = 0;
    unsigned handles = 0;
};

std::mutex registryMutex;
std::map<std::string, NamedLock*> registry;

// Keeps the name one file name: "/" cannot appear in it, "%" is escaped so names stay distinct.
std::string fileNameFor(const char* name)
{
    std::string fileName;
    for (const char* c = name; *c != '\0'; ++c) {
        if (*c == '/')
            fileName += "%2F";
        else if (*c == '%')
            fileName += "%25";
        else
            fileName += *c;
    }
    return fileName + ".lock";
}

// Says on standard error why the lock file at path cannot serve the mutex name, and whether
// removing it is the cure (it is, unless the file system itself failed).
void refuseLockFile(const char* name, const std::string& path, const std::string& reason, bool inTheWay = true)
{
    std::fprintf(stderr, "win32: named mutex \"%s\" not made: its lock file %s %s%s\n", name, path.c_str(),
                 reason.c_str(), inTheWay ? "; remove it" : "");
}

// What is wrong with an open lock file, or nothing when it is a regular file of this user.
std::string flawOf(int fd)
{
    struct stat info {};
    if (fstat(fd, &info) != 0)
        return std::string("cannot be examined: ") + std::strerror(errno);
    if (!S_ISREG(info.st_mode))
        return "is not a regular file";
    // A file put there while the folder was open to others could be locked by whoever put it.
    if (info.st_uid != getuid())
        return "belongs to another user";
    return {};
}

class MutexObject final : public win32::KernelObject {
public:
    explicit MutexObject(NamedLock* lock) : lock_(lock) {}

    BOOL close() override
    {
        {
            std::lock_guard guard(registryMutex);
            if (--lock_->handles == 0) {
                ::close(lock_->fd);
                registry.erase(lock_->path);
                delete lock_;
            }
        }
        delete this;
        return TRUE;
    }

    DWORD wait(DWORD milliseconds) override
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        for (;;) {
            if (const DWORD result = tryAcquire(); result != WAIT_TIMEOUT)
                return result;
            if (milliseconds != INFINITE && std::chrono::steady_clock::now() >= deadline)
                return WAIT_TIMEOUT;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    BOOL release()
    {
        std::lock_guard guard(registryMutex);
        if (lock_->ownerThread != GetCurrentThreadId()) {
            SetLastError(ERROR_NOT_OWNER);
            return FALSE;
        }
        if (--lock_->recursion == 0) {
            lock_->ownerThread = 0;
            flock(lock_->fd, LOCK_UN);
        }
        return TRUE;
    }

    DWORD tryAcquire()
    {
        std::lock_guard guard(registryMutex);
        const DWORD self = GetCurrentThreadId();
        if (lock_->ownerThread == self) {
            ++lock_->recursion;
            return WAIT_OBJECT_0;
        }
        if (lock_->ownerThread != 0)
            return WAIT_TIMEOUT;
        if (flock(lock_->fd, LOCK_EX | LOCK_NB) != 0) {
            if (errno == EWOULDBLOCK)
                return WAIT_TIMEOUT;
            SetLastError(win32::errorFromErrno(errno));
            return WAIT_FAILED;
        }
        lock_->ownerThread = self;
        lock_->recursion = 1;
        return WAIT_OBJECT_0;
    }

private:
    NamedLock* lock_;
};

} // namespace

HANDLE CreateMutexA(LPSECURITY_ATTRIBUTES /*attributes*/, BOOL initialOwner, LPCSTR name)
{
    if (name == nullptr || name[0] == '\0') {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    std::string directory;
    if (!win32::mutexFolder(directory))
        return nullptr;
    const std::string path = directory + "/" + fileNameFor(name);

    std::unique_lock guard(registryMutex);
    auto found = registry.find(path);
    if (found != registry.end()) {
        ++found->second->handles;
        SetLastError(ERROR_ALREADY_EXISTS);
        return win32::handleOf(new MutexObject(found->second));
    }
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        const int error = errno;
        refuseLockFile(name, path,
                       error == ELOOP     ? "is a symbolic link"
                       : error == EISDIR ? "is a folder"
                                         : std::string("cannot be opened: ") + std::strerror(error),
                       error == ELOOP || error == EISDIR || error == EACCES || error == EPERM);
        SetLastError(win32::errorFromErrno(error));
        return nullptr;
    }
    if (const std::string flaw = flawOf(fd); !flaw.empty()) {
        close(fd);
        refuseLockFile(name, path, flaw);
        SetLastError(ERROR_ACCESS_DENIED);
        return nullptr;
    }
    auto* lock = new NamedLock{path, fd, 0, 0, 1};
    registry.emplace(path, lock);
    guard.unlock();

    auto* mutex = new MutexObject(lock);
    // Another process holding the lock is the "already exists" case; then nothing is owned.
    const bool owned = initialOwner && mutex->tryAcquire() == WAIT_OBJECT_0;
    SetLastError(initialOwner && !owned ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
    return win32::handleOf(mutex);
}

BOOL ReleaseMutex(HANDLE mutex)
{
    auto* object = dynamic_cast<MutexObject*>(win32::kernelObject(mutex));
    if (object == nullptr) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    return object->release();
}
