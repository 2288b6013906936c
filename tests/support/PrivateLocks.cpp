#include "PrivateLocks.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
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

// The trees a check's programs come from and read (source, build, this test's own folder), where
// they lie under /tmp: a clone there must stay in view when a fresh /tmp covers it.
std::vector<std::string> treesUnderTmp()
{
    std::vector<std::string> trees;
    const auto keep = [&](const std::filesystem::path& tree) {
        const std::string path = tree.lexically_normal().string();
        if (path.rfind("/tmp/", 0) == 0)
            trees.push_back(path);
    };
    for (const char* variable : {"MORROWPAD_SOURCE_DIR", "MORROWPAD_BINARY_DIR"})
        if (const char* value = std::getenv(variable); value && *value)
            keep(std::filesystem::weakly_canonical(value));
    std::error_code error;
    keep(std::filesystem::read_symlink("/proc/self/exe", error).parent_path());
    return trees;
}

// Covers /tmp with an empty file system, then binds each of trees back at its own path from the
// /tmp it covered.
bool freshTmpKeeping(const std::vector<std::string>& trees)
{
    std::vector<int> handles;
    for (const std::string& tree : trees) {
        const int handle = open(tree.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (handle < 0)
            return false;
        handles.push_back(handle);
    }
    if (mount("tmpfs", "/tmp", "tmpfs", 0, "mode=1777") != 0)
        return false;
    for (std::size_t i = 0; i < trees.size(); ++i) {
        std::error_code error;
        std::filesystem::create_directories(trees[i], error);
        const std::string source = "/proc/self/fd/" + std::to_string(handles[i]);
        if (error || mount(source.c_str(), trees[i].c_str(), nullptr, MS_BIND | MS_REC, nullptr) != 0)
            return false;
        close(handles[i]);
    }
    return true;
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

std::string homeLockDir()
{
    const passwd* user = getpwuid(getuid());
    return std::string(user != nullptr ? user->pw_dir : "") + "/.cache/win32-mutex";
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

std::string inFreshLockPlaces(const std::filesystem::path& home, const std::function<std::string()>& check)
{
    const passwd* user = getpwuid(getuid());
    if (user == nullptr)
        return "no home folder in the password database";
    const std::string userHome = user->pw_dir;
    const std::vector<std::string> trees = treesUnderTmp();
    int fds[2];
    if (pipe(fds) != 0)
        return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        // home lies under /tmp: it is bound before /tmp is covered.
        const bool fresh = enterNamespace() && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
                           && mount(home.c_str(), userHome.c_str(), nullptr, MS_BIND, nullptr) == 0
                           && freshTmpKeeping(trees)
                           && mount("tmpfs", "/run", "tmpfs", 0, "mode=0755") == 0
                           && mkdir("/run/user", 0755) == 0;
        const std::string failure = fresh ? check() : std::string("no fresh lock places: ") + std::strerror(errno);
        [[maybe_unused]] const ssize_t written = write(fds[1], failure.data(), failure.size());
        _exit(0);
    }
    close(fds[1]);
    std::string failure;
    char buffer[512];
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
        failure.append(buffer, static_cast<std::size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? failure : "the check crashed";
}

const char* nameOf(LockFolderOccupant occupant)
{
    switch (occupant) {
    case LockFolderOccupant::OwnFolderOpenToAll: return "the user's own folder, open to all";
    case LockFolderOccupant::OwnFolderReadableByAll: return "the user's own folder, readable by all";
    case LockFolderOccupant::LinkToOwnFolder: return "a link to a private folder of the user";
    case LockFolderOccupant::File: return "a file";
    case LockFolderOccupant::OthersFolder: return "another user's folder";
    case LockFolderOccupant::OthersOpenFolder: return "another user's folder, open to all";
    }
    return "?";
}

bool needsRoot(LockFolderOccupant occupant)
{
    return occupant == LockFolderOccupant::OthersFolder || occupant == LockFolderOccupant::OthersOpenFolder;
}

void occupy(const std::filesystem::path& path, LockFolderOccupant occupant)
{
    constexpr uid_t nobody = 65534;
    const auto makeFolder = [](const std::filesystem::path& at, mode_t mode) {
        std::filesystem::create_directory(at);
        if (chmod(at.c_str(), mode) != 0)
            throw std::filesystem::filesystem_error("chmod", at, std::error_code(errno, std::generic_category()));
    };
    switch (occupant) {
    case LockFolderOccupant::OwnFolderOpenToAll: makeFolder(path, 0777); break;
    case LockFolderOccupant::OwnFolderReadableByAll: makeFolder(path, 0755); break;
    case LockFolderOccupant::LinkToOwnFolder:
        makeFolder("/tmp/elsewhere", 0700);
        std::filesystem::create_directory_symlink("/tmp/elsewhere", path);
        break;
    case LockFolderOccupant::File: std::ofstream(path) << "not a folder"; break;
    case LockFolderOccupant::OthersFolder:
    case LockFolderOccupant::OthersOpenFolder:
        makeFolder(path, occupant == LockFolderOccupant::OthersFolder ? 0700 : 0777);
        if (chown(path.c_str(), nobody, nobody) != 0)
            throw std::filesystem::filesystem_error("chown", path, std::error_code(errno, std::generic_category()));
        break;
    }
}

} // namespace testsupport
