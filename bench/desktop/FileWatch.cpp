/*
 * Uses inotify to watch a folder for renames into it and for closes after writing, and reports
 * when such an event names the watched file. nextEvents is the single reader behind discardWrites
 * and waitForWrite: it polls, stamps when the events arrived, scans the batch and counts renames
 * of the file. fileContains separately searches a file's bytes through a read-only mapping.
 */
#include "FileWatch.h"

#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace bench {

FileWatch::FileWatch(const std::filesystem::path& folder, std::string name)
    : file_(folder / name), name_(std::move(name))
{
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // The folder is watched rather than the file, so a new file renamed over it is still seen. The
    // descriptor is non-blocking so a read never waits.
    if (fd_ < 0 || inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE) < 0)
        throw std::runtime_error("file watch: cannot watch " + folder.string());
}

FileWatch::~FileWatch()
{
    close(fd_);
}

void FileWatch::discardWrites()
{
    while (nextEvents(0) != Events::Nothing) {
    }
}

std::optional<Clock::time_point> FileWatch::waitForWrite(std::chrono::milliseconds timeout)
{
    const Clock::time_point deadline = Clock::now() + timeout;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left < 0)
            return std::nullopt;
        // Events for other names loop back with the time left. A left of 0 still polls once
        // without waiting.
        const Events events = nextEvents(static_cast<int>(left));
        if (events == Events::TheFile)
            return receivedAt_;
    }
}

FileWatch::Events FileWatch::nextEvents(int timeoutMs)
{
    pollfd fd{fd_, POLLIN, 0};
    if (poll(&fd, 1, timeoutMs) <= 0)
        return Events::Nothing;
    receivedAt_ = Clock::now();
    alignas(inotify_event) char buffer[64 * 1024];
    const ssize_t length = read(fd_, buffer, sizeof buffer);
    Events events = Events::Others;
    // Each record is a header plus len bytes of name. len is 0 for events on the folder itself,
    // and those are skipped.
    for (ssize_t at = 0; at < length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
        if (event->len > 0 && name_ == event->name) {
            events = Events::TheFile;
            replacementsRead_ += (event->mask & IN_MOVED_TO) != 0;
        }
        at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
    return events;
}

bool fileContains(const std::filesystem::path& file, const std::string& bytes)
{
    const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status {};
    bool found = false;
    if (fstat(fd, &status) == 0 && status.st_size > 0) {
        const auto size = static_cast<std::size_t>(status.st_size);
        void* data = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        if (data != MAP_FAILED) {
            found = memmem(data, size, bytes.data(), bytes.size()) != nullptr;
            munmap(data, size);
        }
    }
    close(fd);
    return found;
}

} // namespace bench
