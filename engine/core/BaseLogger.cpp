#include "BaseLogger.h"

#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>

#include <fmt/core.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include "DebugMgr.h"

namespace {

constexpr std::size_t logFileMaxBytes = 51200;
constexpr std::size_t logFilesKept = 3;
constexpr const char* linePattern = "[T:%-6t] %+";

std::string startTimeText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::array<char, 32> text{};
    std::strftime(text.data(), text.size(), "%Y%m%d_%H%M%S", &local);
    return text.data();
}

std::string logFilePath()
{
    std::error_code error;
    const std::filesystem::path directory = std::filesystem::current_path(error);
    return (directory / ("./logs/mpd_" + startTimeText() + ".log")).string();
}

} // namespace

LogSinks make_log_sinks()
{
    static std::optional<LogSinks> sinks;
    if (!sinks) {
        const std::string path = logFilePath();
        auto console = std::make_shared<spdlog::sinks::stdout_color_sink_mt>();
        auto file = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path, logFileMaxBytes, logFilesKept, false);
        sinks = LogSinks{console, file, path};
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
        build(sinks, withFile ? *withFile : DebugMgr::instance()->is_debug_switch_on());
    } catch (const spdlog::spdlog_ex& failure) {
        fmt::print("[{}] Init failed: {}.\n", loggerName, failure.what());
        // Nothing else may ever reach the output after this line: do not leave it buffered.
        std::fflush(stdout);
    }
}

void BaseLogger::build(const LogSinks& sinks, bool withFile)
{
    std::vector<spdlog::sink_ptr> chosen{sinks.console};
    if (withFile)
        chosen.push_back(sinks.file);
    logger = std::make_shared<spdlog::logger>(loggerName, chosen.begin(), chosen.end());
    logger->set_formatter(std::make_unique<spdlog::pattern_formatter>(linePattern, spdlog::pattern_time_type::local, "\r\n"));
    set_level(levelName);
    filePath = withFile ? sinks.filePath : std::string();
}

void BaseLogger::set_level(const std::string& name)
{
    levelName = name;
    if (!logger)
        return;
    static constexpr std::array<const char*, 6> names = {"trace", "debug", "info", "warn", "error", "critical"};
    for (std::size_t level = 0; level < names.size(); ++level) {
        if (name == names[level]) {
            const auto value = static_cast<spdlog::level::level_enum>(level);
            logger->set_level(value);
            logger->flush_on(value);
            return;
        }
    }
}
