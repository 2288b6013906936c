#pragma once
// An spdlog logger over the process's shared console and rotating file sinks. The file sink
// is attached only when the debug switch is on as the logger is made. A logger whose file
// cannot be made reports on the console alone.
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include <spdlog/logger.h>

struct LogSinks {
    spdlog::sink_ptr console;
    spdlog::sink_ptr file;
    std::string filePath;
};

// The shared sinks, made on the first call ("logs/mpd_<local start time>.log" under the
// current directory; the directory 0700, the files 0600, never through a link). Throws
// spdlog::spdlog_ex when the file cannot be made; the next call retries.
LogSinks make_log_sinks();

class BaseLogger {
public:
    BaseLogger(std::string name, std::string level);

    // Builds the logger; a file that cannot be made is reported on standard output and the
    // logger writes to the console only.
    void init();
    // The same with the file decision given instead of read from the debug switch.
    void init(bool withFile);

    // Sets level and flush level by name ("trace" ... "critical"); other names change nothing.
    void set_level(const std::string& name);
    std::shared_ptr<spdlog::logger> get_logger() const { return logger; }
    // The log file this logger writes, empty when it writes only to the console.
    const std::string& file_path() const { return filePath; }

    template <typename... Args>
    void log(spdlog::level::level_enum level, fmt::format_string<Args...> format, Args&&... args)
    {
        if (logger)
            logger->log(level, format, std::forward<Args>(args)...);
    }
    template <typename... Args>
    void trace(fmt::format_string<Args...> format, Args&&... args)
    {
        log(spdlog::level::trace, format, std::forward<Args>(args)...);
    }
    template <typename... Args>
    void debug(fmt::format_string<Args...> format, Args&&... args)
    {
        log(spdlog::level::debug, format, std::forward<Args>(args)...);
    }
    template <typename... Args>
    void info(fmt::format_string<Args...> format, Args&&... args)
    {
        log(spdlog::level::info, format, std::forward<Args>(args)...);
    }
    template <typename... Args>
    void warn(fmt::format_string<Args...> format, Args&&... args)
    {
        log(spdlog::level::warn, format, std::forward<Args>(args)...);
    }
    template <typename... Args>
    void error(fmt::format_string<Args...> format, Args&&... args)
    {
        log(spdlog::level::err, format, std::forward<Args>(args)...);
    }
    template <typename... Args>
    void critical(fmt::format_string<Args...> format, Args&&... args)
    {
        log(spdlog::level::critical, format, std::forward<Args>(args)...);
    }

private:
    void initWith(std::optional<bool> withFile);
    void build(const LogSinks& sinks, bool withFile);

    std::shared_ptr<spdlog::logger> logger;
    std::string loggerName;
    std::string levelName;
    std::string filePath;
};
