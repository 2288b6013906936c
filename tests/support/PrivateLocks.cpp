#include "PrivateLocks.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport {

namespace {

bool writeProcFile(const char* path, const char* text) noexcept
{
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const auto length = static_cast<ssize_t>(std::strlen(text));
    const bool written = write(fd, text, static_cast<size_t>(length)) == length;
    close(fd);
    return written;
}

// Without root a user namespace lends the right to mount; the user keeps its own ids in it, so
// the program still finds its own uid in the paths.
bool enterNamespace() noexcept
{
    const uid_t uid = geteuid();
    const gid_t gid = getegid();
    // Root, or a user namespace entered before: the right to mount is already there.
    if (unshare(CLONE_NEWNS) == 0)
        return true;
    if (uid == 0 || unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return false;
    char map[64];
    std::snprintf(map, sizeof map, "%u %u 1\n", static_cast<unsigned>(uid), static_cast<unsigned>(uid));
    if (!writeProcFile("/proc/self/uid_map", map) || !writeProcFile("/proc/self/setgroups", "deny"))
        return false;
    std::snprintf(map, sizeof map, "%u %u 1\n", static_cast<unsigned>(gid), static_cast<unsigned>(gid));
    return writeProcFile("/proc/self/gid_map", map);
}

bool isDirectory(const char* path) noexcept
{
    struct stat info {};
    return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

std::string runtimeUserDir()
{
    return "/run/user/" + std::to_string(getuid());
}

std::string fallbackLockDir()
{
    return "/tmp/win32-mutex-" + std::to_string(getuid());
}

bool enterPrivateLockView(const char* folder, const char* fallback) noexcept
{
    if (!enterNamespace())
        return false;
    // Nothing mounted here may reach the rest of the system.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return false;
    if (isDirectory("/run/user") && mount("tmpfs", "/run/user", "tmpfs", MS_NOSUID | MS_NODEV, "mode=0755") != 0)
        return false;
    // A view entered before may have bound a folder there that is gone by now.
    while (umount2(fallback, MNT_DETACH) == 0) {
    }
    // The mount point is what the program would make there itself.
    if (mkdir(fallback, 0700) != 0 && errno != EEXIST)
        return false;
    return mount(folder, fallback, nullptr, MS_BIND, nullptr) == 0;
}

void isolateUserLocks(const std::filesystem::path& folder)
{
    if (!enterPrivateLockView(folder.c_str(), fallbackLockDir().c_str()))
        throw std::runtime_error(std::string("no private view of the lock folder: ") + std::strerror(errno));
}

} // namespace testsupport
