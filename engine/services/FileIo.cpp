#include "FileIo.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ReplacedFileRelease.h"

namespace {

// "<file>.XXXXXX.tmp": mkostemps fills in the six characters.
constexpr std::string_view tempRandomPart = ".XXXXXX";
constexpr std::string_view tempSuffix = ".tmp";

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

bool writeAll(int fd, std::string_view content)
{
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        content.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

FileReplaceResult failure(FileReplaceResult::Step step, const std::string& tempPath)
{
    FileReplaceResult result{step, std::strerror(errno)};
    if (step != FileReplaceResult::Step::Open && step != FileReplaceResult::Step::SyncFolder)
        ::unlink(tempPath.c_str());
    return result;
}

// The file a save replaces. A link at path is followed, so the link stays and the file it
// names gets the new content, as a write through the link would give it.
std::string replacedFile(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::is_symlink(path, error))
        return path;
    const std::filesystem::path target = std::filesystem::weakly_canonical(path, error);
    return error ? path : target.string();
}

std::string folderOf(const std::string& file)
{
    const std::filesystem::path folder = std::filesystem::path(file).parent_path();
    return folder.empty() ? "." : folder.string();
}

// The rename (or a new entry) is durable only once the folder that holds it is synced. A file
// system that cannot sync folders (EINVAL) gives nothing better.
bool syncFolder(const std::string& folder)
{
    const FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() < 0)
        return false;
    return ::fsync(dir.get()) == 0 || errno == EINVAL;
}

bool isTempNameOf(std::string_view entry, std::string_view name)
{
    return entry.size() == name.size() + tempRandomPart.size() + tempSuffix.size() && entry.starts_with(name)
           && entry[name.size()] == '.' && entry.ends_with(tempSuffix);
}

// Every writer holds a lock on its temporary file until it has been renamed: one that can be
// locked was left by a save that was killed. Cleaning holds the folder's own lock exclusively,
// and a new temporary file is made and locked under it shared (createLockedTemp), so a cleaner
// never meets a new file before its writer has locked it. A folder that is busy, or cannot be
// locked at all, is left to a later save.
void removeAbandonedTemps(const std::string& folder, const std::string& name)
{
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    const int dirFd = ::dirfd(dir);
    if (::flock(dirFd, LOCK_EX | LOCK_NB) != 0) {
        ::closedir(dir);
        return;
    }
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTempNameOf(entry->d_name, name))
            continue;
        const FileDescriptor temp(::openat(dirFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (temp.get() < 0 || ::flock(temp.get(), LOCK_EX | LOCK_NB) != 0)
            continue;
        struct stat locked {};
        struct stat named {};
        // Unlink only the file that was locked, not one that took its name since.
        if (::fstat(temp.get(), &locked) == 0 && ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0
            && locked.st_dev == named.st_dev && locked.st_ino == named.st_ino)
            ::unlinkat(dirFd, entry->d_name, 0);
    }
    ::closedir(dir);
}

// A temporary file of its own for one save, made from tempPath's pattern and locked before any
// cleaner may look (see removeAbandonedTemps); -1 with errno set when it cannot be made.
int createLockedTemp(const std::string& folder, std::string& tempPath)
{
    const FileDescriptor folderLock(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderLock.get() >= 0)
        ::flock(folderLock.get(), LOCK_SH);
    // O_EXCL (in mkostemps) never opens a link planted at that name, and the file is made 0600.
    FileDescriptor file(::mkostemps(tempPath.data(), static_cast<int>(tempSuffix.size()), O_CLOEXEC));
    if (file.get() < 0)
        return -1;
    if (::flock(file.get(), LOCK_EX) != 0) {
        const int error = errno;
        ::unlink(tempPath.c_str());
        errno = error;
        return -1;
    }
    return file.release();
}

// What a file that is not a regular one is, for a log line.
std::string kindOf(mode_t mode)
{
    if (S_ISFIFO(mode))
        return "a fifo";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISBLK(mode))
        return "a block device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "of another kind";
}

} // namespace

FileReadResult readWholeFile(const std::string& path, std::string& out)
{
    // Without O_NONBLOCK opening a fifo waits for a writer; without O_NOCTTY a terminal would
    // become ours before it is refused.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0)
        return {};
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || S_ISDIR(info.st_mode))
        return {};
    if (!S_ISREG(info.st_mode))
        return {false, kindOf(info.st_mode)};
    std::string content;
    content.reserve(static_cast<size_t>(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return {};
        if (count == 0)
            break;
        content.append(buffer, static_cast<size_t>(count));
    }
    out = std::move(content);
    return {true, {}};
}

FileReplaceResult replaceFileAtomically(const std::string& path,
                                        const std::function<void(const ChunkWriter& write)>& produce)
{
    using Step = FileReplaceResult::Step;
    const std::string target = replacedFile(path);
    const std::string folder = folderOf(target);
    removeAbandonedTemps(folder, std::filesystem::path(target).filename().string());

    // A name of its own per save, so two writers never write one file.
    std::string tempPath = target;
    tempPath.append(tempRandomPart).append(tempSuffix);
    FileDescriptor file(createLockedTemp(folder, tempPath));
    if (file.get() < 0)
        return failure(Step::Open, tempPath);
    int writeError = 0;
    off_t written = 0;
    const ChunkWriter write = [&](std::string_view chunk) {
        if (writeError != 0)
            return;
        if (!writeAll(file.get(), chunk)) {
            writeError = errno;
            return;
        }
        // The disk starts on each chunk while the next one is made, so the fsync below waits
        // only for the last ones. Its errors are fsync's to report.
        ::sync_file_range(file.get(), written, static_cast<off_t>(chunk.size()), SYNC_FILE_RANGE_WRITE);
        written += static_cast<off_t>(chunk.size());
    };
    try {
        produce(write);
    } catch (...) {
        ::unlink(tempPath.c_str());
        throw;
    }
    if (writeError != 0) {
        errno = writeError;
        return failure(Step::Write, tempPath);
    }
    // fsync reports every write error that close could; the file stays open, and locked, until
    // it carries its final name, so no other save takes it for an abandoned one.
    if (::fsync(file.get()) != 0)
        return failure(Step::Write, tempPath);
    // Held open across the rename, the replaced file is not freed inside it; its last close
    // does that, away from the caller.
    FileDescriptor replaced(::open(target.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (::rename(tempPath.c_str(), target.c_str()) != 0)
        return failure(Step::Rename, tempPath);
    if (replaced.get() >= 0)
        ReplacedFileRelease::instance().closeLater(replaced.release());
    if (!syncFolder(folder))
        return failure(Step::SyncFolder, tempPath);
    return {};
}

FileReplaceResult replaceFileAtomically(const std::string& path, std::string_view content)
{
    return replaceFileAtomically(path, [content](const ChunkWriter& write) { write(content); });
}

void createPrivateDirectories(const std::string& dir)
{
    std::vector<std::filesystem::path> missing;
    for (std::filesystem::path at = dir; !at.empty() && !std::filesystem::exists(at); at = at.parent_path()) {
        missing.push_back(at);
        if (at == at.parent_path())
            break;
    }
    for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
        if (::mkdir(it->c_str(), 0700) != 0) {
            const int error = errno;
            if (error != EEXIST || !std::filesystem::is_directory(*it))
                throw std::filesystem::filesystem_error("cannot create directory", *it,
                                                        std::error_code(error, std::generic_category()));
            continue;
        }
        // The new folder's entry is durable only once its parent is synced.
        const std::filesystem::path parent = it->parent_path();
        if (!syncFolder(parent.empty() ? "." : parent.string()))
            throw std::filesystem::filesystem_error("cannot sync directory", parent,
                                                    std::error_code(errno, std::generic_category()));
    }
}

std::optional<std::string> makeFolderPrivate(const std::string& dir)
{
    struct stat info {};
    if (::stat(dir.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || (info.st_mode & 077) == 0)
        return std::nullopt;
    if (::chmod(dir.c_str(), 0700) != 0)
        return std::strerror(errno);
    return std::nullopt;
}

std::optional<std::string> makeFilePrivate(const std::string& path)
{
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || (info.st_mode & 077) == 0)
        return std::nullopt;
    if (::chmod(path.c_str(), info.st_mode & 0700) != 0)
        return std::strerror(errno);
    return std::nullopt;
}
