#include "FileIo.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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
    // Closes now and reports the result: a delayed write error can show up only here.
    bool close()
    {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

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
    if (step != FileReplaceResult::Step::Open)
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

} // namespace

bool readWholeFile(const std::string& path, std::string& out)
{
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        return false;
    struct stat info {};
    if (::fstat(file.get(), &info) != 0 || S_ISDIR(info.st_mode))
        return false;
    std::string content;
    content.reserve(static_cast<size_t>(info.st_size));
    char buffer[1 << 16];
    for (;;) {
        const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        if (count == 0)
            break;
        content.append(buffer, static_cast<size_t>(count));
    }
    out = std::move(content);
    return true;
}

FileReplaceResult replaceFileAtomically(const std::string& path,
                                        const std::function<void(const ChunkWriter& write)>& produce)
{
    using Step = FileReplaceResult::Step;
    const std::string target = replacedFile(path);
    const std::string tempPath = target + ".tmp";
    // O_NOFOLLOW: a link planted at the temporary name must not redirect the write.
    FileDescriptor file(::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (file.get() < 0)
        return failure(Step::Open, tempPath);
    // A temporary file left by an earlier crash keeps its old mode through O_TRUNC.
    if (::fchmod(file.get(), 0600) != 0)
        return failure(Step::Write, tempPath);
    int writeError = 0;
    const ChunkWriter write = [&](std::string_view chunk) {
        if (writeError == 0 && !writeAll(file.get(), chunk))
            writeError = errno;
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
    if (::fsync(file.get()) != 0 || !file.close())
        return failure(Step::Write, tempPath);
    if (::rename(tempPath.c_str(), target.c_str()) != 0)
        return failure(Step::Rename, tempPath);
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
        if (::mkdir(it->c_str(), 0700) == 0)
            continue;
        const int error = errno;
        if (error != EEXIST || !std::filesystem::is_directory(*it))
            throw std::filesystem::filesystem_error("cannot create directory", *it,
                                                    std::error_code(error, std::generic_category()));
    }
}
