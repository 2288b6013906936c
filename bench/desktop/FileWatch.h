#pragma once
// When a program has written a file: inotify on its folder reports the rename that replaces the
// file (how careful programs save) or the close after an in-place write.
#include <filesystem>
#include <optional>
#include <string>

#include "Clock.h"

namespace bench {

class FileWatch {
public:
    // The folder must exist.
    FileWatch(const std::filesystem::path& folder, std::string name);
    ~FileWatch();
    FileWatch(const FileWatch&) = delete;
    FileWatch& operator=(const FileWatch&) = delete;

    const std::filesystem::path& file() const { return file_; }
    // Forgets the writes so far.
    void discardWrites();
    // The next time the file is replaced or written and closed.
    std::optional<Clock::time_point> waitForWrite(std::chrono::milliseconds timeout);
    // How many times the file was replaced (renamed into place), of the events read so far. Its
    // closes do not count: a program that renames its new file into place may close it after.
    std::size_t replacementsRead() const { return replacementsRead_; }

private:
    enum class Events { Nothing, Others, TheFile };
    // Reads the events that arrive within the time-out and tells whether one was the file's.
    Events nextEvents(int timeoutMs);

    Clock::time_point receivedAt_;
    std::size_t replacementsRead_ = 0;

    std::filesystem::path file_;
    std::string name_;
    int fd_ = -1;
};

// True when the file holds the bytes (binary files too).
bool fileContains(const std::filesystem::path& file, const std::string& bytes);

} // namespace bench
