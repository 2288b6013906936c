// The folder of this user's lock files: one place, decided the same way by every start,
// whatever the environment (XDG_RUNTIME_DIR, TMPDIR, HOME) says, so that a copy started from a
// shell or a job meets the desktop's. In order:
// 1. /tmp/win32-mutex-<uid>: the first start makes it (0700) and every later one finds it; a
//    folder of this user there whose mode lets others in is set back to 0700. No runtime folder
//    such as /run/user/<uid> is asked: it may appear after a first start (a login after a start
//    from a job) or vanish with the last session, and either would let a second instance in.
// 2. When that name holds anything else (another user's folder, a link, a file): win32-mutex in
//    .cache of the user's home folder, taken from the password database; no one else can put
//    anything there. Standard error says so at each start that uses it.
// When neither is usable there is no place, and the caller is told (ERROR_ACCESS_DENIED).
#include "mutex_folder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "win32/errors.h"

namespace {

constexpr const char* fixedFolderPrefix = "/tmp/win32-mutex-";
constexpr const char* homeCacheName = ".cache";
constexpr const char* homeFolderName = "win32-mutex";

bool ownedByUser(const struct stat& info)
{
    if (info.st_uid == ::getuid())
        return true;
    errno = EACCES;
    return false;
}

// Whether path is a folder of this user, made (0700) when missing, and with makePrivate set back
// to 0700 when others may enter it. A link, a file or another user's folder is not; errno says
// why.
bool isOwnFolder(const std::string& path, bool makePrivate)
{
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    const int folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return false;
    struct stat info {};
    bool own = ::fstat(folder, &info) == 0 && ownedByUser(info);
    if (own && makePrivate && (info.st_mode & 077) != 0)
        own = ::fchmod(folder, 0700) == 0;
    const int error = errno;
    ::close(folder);
    errno = error;
    return own;
}

// The home folder's lock folder; false with errno set when the home folder is missing or not
// this user's, or the folders in it cannot be made.
bool homeLockFolder(std::string& folder)
{
    const passwd* user = ::getpwuid(::getuid());
    if (user == nullptr || user->pw_dir == nullptr || user->pw_dir[0] != '/') {
        errno = ENOENT;
        return false;
    }
    const std::string home = user->pw_dir;
    const std::string cache = home + "/" + homeCacheName;
    struct stat info {};
    if (::stat(home.c_str(), &info) != 0 || !ownedByUser(info) || !isOwnFolder(cache, false)
        || !isOwnFolder(cache + "/" + homeFolderName, true))
        return false;
    folder = cache + "/" + homeFolderName;
    return true;
}

} // namespace

namespace win32 {

bool mutexFolder(std::string& folder)
{
    const std::string fixed = fixedFolderPrefix + std::to_string(::getuid());
    if (isOwnFolder(fixed, true)) {
        folder = fixed;
        return true;
    }
    if (homeLockFolder(folder)) {
        std::fprintf(stderr, "win32: %s is not a private folder of this user; named mutexes are kept in %s\n",
                     fixed.c_str(), folder.c_str());
        return true;
    }
    std::fprintf(stderr, "win32: no private folder for named mutexes: %s is not one of this user's, and the home "
                         "folder's cannot be used: %s\n",
                 fixed.c_str(), std::strerror(errno));
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
}

} // namespace win32
