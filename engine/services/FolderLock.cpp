#include "FolderLock.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileIo.h"

namespace {

// The lock file's name in every locked folder.
constexpr const char* lockFileName = ".lock";

// The folders this process holds; each lock file stays open (and so locked) until the process
// ends.
std::map<std::string, int>& heldFolders()
{
    static auto* held = new std::map<std::string, int>;
    return *held;
}

FolderLockResult unavailable(const std::string& path, int error)
{
    // O_NOFOLLOW says ELOOP for a link, whose system text names no link.
    const std::string text = error == ELOOP ? "it is a symbolic link, which is never followed" : std::strerror(error);
    return {FolderLockResult::State::Unavailable, path + ": " + text};
}

// Whether fd is still the file at path: a lock on a file removed or replaced since it was taken
// keeps out no one who opens path now.
bool stillAt(int fd, const std::string& path)
{
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev
           && held.st_ino == named.st_ino;
}

// A new lock on the lock file at lockPath, its folder made first when missing; the descriptor
// of a lock that is Held.
FolderLockResult takeLock(const std::string& folder, const std::string& lockPath, int& fd)
{
    try {
        createPrivateDirectories(folder);
    } catch (const std::filesystem::filesystem_error& error) {
        return unavailable(error.path1().string(), error.code().value());
    }
    // Read access is enough to lock: a folder made read-only after the lock file still locks.
    fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && (errno == EACCES || errno == EROFS))
        fd = ::open(lockPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return unavailable(lockPath, errno);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return {FolderLockResult::State::HeldByAnother, {}};
        return unavailable(lockPath, error);
    }
    return {FolderLockResult::State::Held, {}};
}

} // namespace

FolderLockResult lockFolderForLife(const std::string& folder)
{
    const std::string lockPath = (std::filesystem::path(folder) / lockFileName).string();
    const auto held = heldFolders().find(folder);
    if (held != heldFolders().end() && stillAt(held->second, lockPath))
        return {FolderLockResult::State::Held, {}};
    int fd = -1;
    FolderLockResult lock = takeLock(folder, lockPath, fd);
    if (held == heldFolders().end()) {
        if (lock.held())
            heldFolders().emplace(folder, fd);
        return lock;
    }
    // What now stands at the lock file's place locks out every other process as it does this
    // one: the lock held so far still keeps the folder to this process.
    if (lock.state == FolderLockResult::State::Unavailable)
        return {FolderLockResult::State::Held, {}};
    ::close(held->second);
    if (lock.held()) {
        held->second = fd;
        lock.renewed = true;
    } else {
        heldFolders().erase(held);
    }
    return lock;
}
