/*
 * Builds one critical log line in a stack buffer and writes it with write(2), so the path through
 * critical takes no lock and makes no heap allocation. prepare caches the UTC offset and
 * attachFile copies the file path into a fixed array; critical reads both through atomics, formats
 * "[T:id] [time] [logger] [critical] message", writes it to standard output and, when a path is
 * attached, appends it to that file.
 */
#include "SignalSafeLog.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstring>
#include <ctime>

#include <fcntl.h>
#include <unistd.h>
#include <windows.h>

namespace {

// Seconds added to UTC to get local time. It is zero until prepare runs, so lines show UTC until
// then, and it keeps the offset that was in force at the last prepare.
std::atomic<long> utcOffsetSeconds{0};
// Cleared before filePath changes and set only after the copy, so critical never opens a
// half-copied path.
std::atomic<bool> fileAttached{false};
char filePath[PATH_MAX];

// Characters past the 1024-byte buffer are dropped, so an overlong message is cut short rather
// than overflowing.
class Line {
public:
    Line& text(const char* text)
    {
        for (; *text != '\0'; ++text)
            put(*text);
        return *this;
    }
    // Zero-padded to width.
    Line& number(long long value, int width)
    {
        char digits[24];
        // 24 bytes hold any long long with its sign, so to_chars cannot run out of room. Example:
        // number(7, 2) gives "07" and number(5, 3) gives "005".
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        for (auto length = end - digits; length < width; ++length)
            put('0');
        for (const char* c = digits; c != end; ++c)
            put(*c);
        return *this;
    }
    // Left-aligned, space-filled to width.
    Line& leftAligned(long long value, int width)
    {
        const std::size_t start = used_;
        // Width 0 writes the digits unpadded, and the growth of used_ then counts them. Example:
        // thread 4242 at width 6 gives "4242" followed by two spaces.
        number(value, 0);
        for (auto length = used_ - start; length < static_cast<std::size_t>(width); ++length)
            put(' ');
        return *this;
    }
    void writeTo(int fd) const
    {
        std::size_t done = 0;
        // A partial write continues from where it stopped and an interrupted call is retried,
        // while an error or a zero-byte write gives up silently.
        while (done < used_) {
            const ssize_t written = write(fd, buffer_ + done, used_ - done);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return;
            done += static_cast<std::size_t>(written);
        }
    }

private:
    void put(char c)
    {
        if (used_ < sizeof buffer_)
            buffer_[used_++] = c;
    }

    char buffer_[1024];
    std::size_t used_ = 0;
};

// "YYYY-mm-dd HH:MM:SS.mmm" in local time, from plain calendar arithmetic.
void appendLocalTime(Line& line)
{
    using namespace std::chrono;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const long long localSeconds = now.tv_sec + utcOffsetSeconds.load();
    const sys_days day = floor<days>(sys_seconds{seconds{localSeconds}});
    const year_month_day date{day};
    // Example: secondOfDay 45296 gives 45296/3600 = 12, 45296/60%60 = 34 and 45296%60 = 56, so
    // "12:34:56". Flooring to whole days keeps times before 1970 on the right calendar day.
    const long long secondOfDay = localSeconds - duration_cast<seconds>(day.time_since_epoch()).count();
    line.number(static_cast<int>(date.year()), 4).text("-");
    line.number(static_cast<unsigned>(date.month()), 2).text("-");
    line.number(static_cast<unsigned>(date.day()), 2).text(" ");
    line.number(secondOfDay / 3600, 2).text(":").number(secondOfDay / 60 % 60, 2).text(":");
    line.number(secondOfDay % 60, 2).text(".").number(now.tv_nsec / 1'000'000, 3);
}

} // namespace

void SignalSafeLog::prepare()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    utcOffsetSeconds.store(local.tm_gmtoff);
}

void SignalSafeLog::attachFile(const std::string& path)
{
    fileAttached.store(false);
    // An empty path, or one with no room for its terminator, leaves the flag false, so critical
    // writes to the console only.
    if (path.empty() || path.size() >= sizeof filePath)
        return;
    std::memcpy(filePath, path.c_str(), path.size() + 1);
    fileAttached.store(true);
}

void SignalSafeLog::critical(const char* loggerName, const char* message)
{
    Line line;
    line.text("[T:").leftAligned(GetCurrentThreadId(), 6).text("] [");
    appendLocalTime(line);
    line.text("] [").text(loggerName).text("] [critical] ").text(message).text("\r\n");
    line.writeTo(STDOUT_FILENO);
    if (!fileAttached.load())
        return;
    // The file is opened for each line and closed after it. O_APPEND puts the line at the file's
    // current end and O_NOFOLLOW refuses a symbolic link at the path; a failed open leaves only
    // the console line.
    const int fd = open(filePath, O_WRONLY | O_APPEND | O_CLOEXEC | O_NOFOLLOW);
    if (fd >= 0) {
        line.writeTo(fd);
        close(fd);
    }
}
