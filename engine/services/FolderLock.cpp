#include "FolderLock.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>

#include <fcntl.h>
#include <sys/file.h>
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

FolderLockResult unavailable(const std::string& reason)
{
    return {FolderLockResult::State::Unavailable, reason};
}

} // namespace

FolderLockResult lockFolderForLife(const std::string& folder)
{
    if (heldFolders().contains(folder))
        return {FolderLockResult::State::Held, {}};
    try {
        createPrivateDirectories(folder);
    } catch (const std::filesystem::filesystem_error& error) {
        return unavailable(error.code().message());
    }
    const std::string lockPath = (std::filesystem::path(folder) / lockFileName).string();
    // Read access is enough to lock: a folder made read-only after the lock file still locks.
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0 && (errno == EACCES || errno == EROFS))
        fd = ::open(lockPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return unavailable(std::strerror(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        if (error == EWOULDBLOCK)
            return {FolderLockResult::State::HeldByAnother, {}};
        return unavailable(std::strerror(error));
    }
    heldFolders().emplace(folder, fd);
    return {FolderLockResult::State::Held, {}};
}
