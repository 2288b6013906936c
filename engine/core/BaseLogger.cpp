/*
 * Builds spdlog loggers over one console sink and one rotating file sink that are shared
 * process-wide; make_log_sinks creates them once. The file sink's open hooks keep the logs
 * directory private to the effective user. They refuse links and files owned by others, both
 * before and after spdlog opens the file. BaseLogger picks its sinks and applies a thread-tagged
 * pattern with local time and CRLF line ends. If sink creation throws, it falls back to a
 * console-only logger.
 */
#include "BaseLogger.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>

#include <fmt/core.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "DebugMgr.h"

namespace {

// The file rotates at 51,200 bytes, and 3 is passed to spdlog as the maximum file count.
constexpr std::size_t logFileMaxBytes = 51200;
constexpr std::size_t logFilesKept = 3;
constexpr const char* linePattern = "[T:%-6t] %+";

std::string startTimeText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r writes into local instead of a shared static buffer, so concurrent callers do
    // not clobber each other.
    localtime_r(&now, &local);
    std::array<char, 32> text{};
    // The "YYYYMMDD_HHMMSS" stamp is fifteen characters plus the terminator, well within the
    // 32-byte buffer.
    std::strftime(text.data(), text.size(), "%Y%m%d_%H%M%S", &local);
    return text.data();
}

std::string logFilePath()
{
    std::error_code error;
    // If the working directory cannot be read, current_path returns an empty path and the log path
    // stays relative as "./logs/...".
    const std::filesystem::path directory = std::filesystem::current_path(error);
    return (directory / ("./logs/mpd_" + startTimeText() + ".log")).string();
}

[[noreturn]] void refuse(const std::string& what, const std::string& path, int error)
{
    // With a nonzero errno, spdlog appends the system's description of it; with 0, only the text
    // is used.
    if (error != 0)
        spdlog::throw_spdlog_ex(what + " " + path, error);
    spdlog::throw_spdlog_ex(what + " " + path);
}

// The log may hold the user's location and request bodies: the directory is the user's alone.
void prepareLogDirectory(const std::string& file)
{
    const std::string directory = std::filesystem::path(file).parent_path().string();
    // EEXIST is tolerated because the checks below verify whatever already exists under that name.
    if (mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST)
        refuse("Failed creating log directory", directory, errno);
    struct stat info {};
    // lstat rather than stat, so a symbolic link named like the directory shows up as a link and
    // fails the S_ISDIR test.
    if (lstat(directory.c_str(), &info) != 0)
        refuse("Failed checking log directory", directory, errno);
    if (!S_ISDIR(info.st_mode) || info.st_uid != geteuid())
        refuse("Log directory is not a directory of this user:", directory, 0);
    // Only the group and other bits are tested, and chmod runs only when any of them are set.
    if ((info.st_mode & 077) != 0 && chmod(directory.c_str(), 0700) != 0)
        refuse("Failed restricting log directory", directory, errno);
}

// The names are predictable: a link planted under one is refused, never followed. The library
// opens the file again by name, but only this user can change the directory in between.
void prepareLogFile(const std::string& file)
{
    prepareLogDirectory(file);
    // O_NOFOLLOW makes the open fail when the final component is a symbolic link. The 0600 mode
    // applies only when the file is new, hence the fchmod for files that already exist.
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        refuse("Failed opening log file", file, errno);
    // errno is captured before close, which could overwrite it.
    const int error = fchmod(fd, 0600) == 0 ? 0 : errno;
    close(fd);
    if (error != 0)
        refuse("Failed restricting log file", file, error);
}

void checkOpenedLogFile(const std::string& file, std::FILE* stream)
{
    struct stat info {};
    // Checks the descriptor spdlog itself opened: it must be a regular file owned by the effective
    // user.
    if (fstat(fileno(stream), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid())
        refuse("Log file is not a file of this user:", file, 0);
}

spdlog::sink_ptr consoleSink()
{
    // A function-local static, so every logger shares one console sink, created on first use.
    static const spdlog::sink_ptr console = std::make_shared<spdlog::sinks::stdout_color_sink_mt>();
    return console;
}

} // namespace

LogSinks make_log_sinks()
{
    // Filled only after the sinks have been built; every later call returns copies that point at
    // the same sink objects.
    static std::optional<LogSinks> sinks;
    if (!sinks) {
        const std::string path = logFilePath();
        spdlog::file_event_handlers handlers;
        handlers.before_open = [](const spdlog::filename_t& file) { prepareLogFile(file); };
        handlers.after_open = [](const spdlog::filename_t& file, std::FILE* stream) {
            checkOpenedLogFile(file, stream);
        };
        // rotate_on_open is false; each start already gets a fresh name from its timestamp.
        auto file = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path, logFileMaxBytes, logFilesKept, false,
                                                                           handlers);
        sinks = LogSinks{consoleSink(), file, path};
    }
    return *sinks;
}

BaseLogger::BaseLogger(std::string name, std::string level) : loggerName(std::move(name)), levelName(std::move(level))
{
}

void BaseLogger::init()
{
    initWith(std::nullopt);
}

void BaseLogger::init(bool withFile)
{
    initWith(withFile);
}

void BaseLogger::initWith(std::optional<bool> withFile)
{
    try {
        const LogSinks sinks = make_log_sinks();
        // An explicit withFile wins; otherwise the debug switch decides whether the file sink is
        // attached.
        build(sinks, withFile ? *withFile : DebugMgr::instance()->is_debug_switch_on());
    } catch (const spdlog::spdlog_ex& failure) {
        fmt::print("[{}] Init failed: {}.\n", loggerName, failure.what());
        // The console comes after this line: it must not stay behind in the buffer.
        std::fflush(stdout);
        // Without its file the logger still reports on the console.
        build(LogSinks{consoleSink(), nullptr, {}}, false);
    }
}

void BaseLogger::build(const LogSinks& sinks, bool withFile)
{
    // The console sink is always attached, ahead of the optional file sink.
    std::vector<spdlog::sink_ptr> chosen{sinks.console};
    if (withFile)
        chosen.push_back(sinks.file);
    logger = std::make_shared<spdlog::logger>(loggerName, chosen.begin(), chosen.end());
    // Lines are stamped in local time and end with "\r\n".
    logger->set_formatter(std::make_unique<spdlog::pattern_formatter>(linePattern, spdlog::pattern_time_type::local, "\r\n"));
    set_level(levelName);
    // Left empty for console-only loggers, the fallback included.
    filePath = withFile ? sinks.filePath : std::string();
}

void BaseLogger::set_level(const std::string& name)
{
    levelName = name;
    // Before build, only the name is stored; build applies it later by calling set_level again.
    if (!logger)
        return;
    static constexpr std::array<const char*, 6> names = {"trace", "debug", "info", "warn", "error", "critical"};
    for (std::size_t level = 0; level < names.size(); ++level) {
        if (name == names[level]) {
            // The array index matches spdlog's level_enum order, from trace at 0 to critical at 5.
            const auto value = static_cast<spdlog::level::level_enum>(level);
            logger->set_level(value);
            // Flushing at the same level as the threshold means every line that passes the filter
            // is flushed at once.
            logger->flush_on(value);
            return;
        }
    }
}
