/*
 * Reads config/config.toml, relative to the working directory, once in before_init, and answers
 * typed queries that fall back to built-in defaults. Each getter looks up table.key in the parsed
 * root and converts leniently: integers stand in for booleans, and whole floats and booleans stand
 * in for integers. A missing, mistyped or out-of-range value yields the default. A missing or
 * malformed file leaves root empty, so every getter returns its default, and the stage never
 * reports failure. The engine version and publication status are compiled-in constants.
 */
#include "ConfigMgr.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

#include <fmt/ostream.h>

#include "EngineLogger.h"

namespace {

constexpr const char* configPath = "config/config.toml";

namespace defaults {
constexpr std::int32_t appWidth = 400;
constexpr std::int32_t appHeight = 250;
constexpr const char* appTitle = "Morrowpad - v0.1.0 alpha";
constexpr bool appVsync = false;
constexpr bool appInitVisible = false;
constexpr bool appInitTransparent = true;
constexpr bool appRealtime = false;
constexpr bool appRealtimeWhenHide = false;
constexpr std::int32_t appFps = 0;
constexpr bool debugUiDebug = false;
constexpr bool debugPause = false;
constexpr const char* scriptEntry = "script/init.lua";
constexpr const char* scriptDir = "script";
constexpr const char* netSampleGetUrl = "https://api.github.com/repos/curl/curl/contributors";
constexpr const char* netSampleGetUser = "user";
constexpr const char* netSampleGetPassword = "kelo";
constexpr const char* netSampleGetKey = "value";
} // namespace defaults

constexpr const char* engineVersion = "0.1.0";
constexpr const char* enginePubStatus = "alpha";

} // namespace

bool ConfigMgr::before_init()
{
    // data/, logs/ and config/ are all relative to it.
    std::error_code cwdError;
    // The error_code overload means an unreadable working directory logs an empty path instead of
    // throwing.
    EngineLogger::instance()->info("Working dir: {}", std::filesystem::current_path(cwdError).string());
    // A file that cannot even be tested for counts as missing.
    std::error_code error;
    if (!std::filesystem::exists(configPath, error))
        return true;
    try {
        // root is assigned only when parsing succeeds; after a parse error it keeps its previous,
        // empty contents.
        root = toml::parse_file(configPath);
    } catch (const toml::parse_error& failure) {
        EngineLogger::instance()->error("Failed parsing file {},\n    {}\n    ({})", configPath,
                                        failure.description(), fmt::streamed(failure.source().begin));
    }
    return true;
}

const toml::node* ConfigMgr::find(const char* table, const char* key) const
{
    // A missing table, or a key whose value is not a table, gives a null as_table, so find returns
    // nullptr for both.
    const toml::table* section = root[table].as_table();
    return section != nullptr ? section->get(key) : nullptr;
}

bool ConfigMgr::getBool(const char* table, const char* key, bool fallback) const
{
    const toml::node* node = find(table, key);
    if (node == nullptr)
        return fallback;
    if (const auto* value = node->as_boolean())
        return value->get();
    if (const auto* value = node->as_integer())
        return value->get() != 0;
    return fallback;
}

std::int32_t ConfigMgr::getInt(const char* table, const char* key, std::int32_t fallback) const
{
    using limits = std::numeric_limits<std::int32_t>;
    const toml::node* node = find(table, key);
    if (node == nullptr)
        return fallback;
    if (const auto* value = node->as_integer()) {
        const std::int64_t number = value->get();
        // An out-of-range value such as 3000000000 returns the fallback rather than wrapping.
        return number >= limits::min() && number <= limits::max() ? static_cast<std::int32_t>(number) : fallback;
    }
    if (const auto* value = node->as_floating_point()) {
        const double number = value->get();
        // 60.0 gives 60, while 59.5, inf and NaN give the fallback.
        const bool whole = std::isfinite(number) && number >= limits::min() && number <= limits::max()
                           && number == std::trunc(number);
        return whole ? static_cast<std::int32_t>(number) : fallback;
    }
    if (const auto* value = node->as_boolean())
        return value->get() ? 1 : 0;
    return fallback;
}

std::int32_t ConfigMgr::getPositiveInt(const char* table, const char* key, std::int32_t fallback) const
{
    const std::int32_t value = getInt(table, key, fallback);
    // Zero and negative values fall back too; e.g. width = 0 or -5 yields the default of 400.
    return value > 0 ? value : fallback;
}

std::string ConfigMgr::getString(const char* table, const char* key, const char* fallback) const
{
    const toml::node* node = find(table, key);
    if (const auto* value = node != nullptr ? node->as_string() : nullptr)
        return std::string(value->get().c_str());
    return fallback;
}

std::int32_t ConfigMgr::get_app_width() const
{
    return getPositiveInt("app", "width", defaults::appWidth);
}

std::int32_t ConfigMgr::get_app_height() const
{
    return getPositiveInt("app", "height", defaults::appHeight);
}

std::string ConfigMgr::get_app_title() const
{
    return getString("app", "title", defaults::appTitle);
}

bool ConfigMgr::get_app_vsync() const
{
    return getBool("app", "vsync", defaults::appVsync);
}

bool ConfigMgr::get_app_init_visible() const
{
    return getBool("app", "init_visible", defaults::appInitVisible);
}

bool ConfigMgr::get_app_init_transparent() const
{
    return getBool("app", "init_transparent", defaults::appInitTransparent);
}

bool ConfigMgr::get_app_realtime() const
{
    return getBool("app", "realtime", defaults::appRealtime);
}

bool ConfigMgr::get_app_realtime_when_hide() const
{
    return getBool("app", "realtime_when_hide", defaults::appRealtimeWhenHide);
}

std::int32_t ConfigMgr::get_app_fps() const
{
    // This is plain getInt, not getPositiveInt: 0 lets limitFrameRate use the monitor's refresh
    // rate, and negative values pass through unchanged.
    return getInt("app", "fps", defaults::appFps);
}

bool ConfigMgr::get_debug_ui_debug() const
{
    return getBool("debug", "ui_debug", defaults::debugUiDebug);
}

bool ConfigMgr::get_debug_pause() const
{
    return getBool("debug", "pause", defaults::debugPause);
}

std::string ConfigMgr::get_script_entry() const
{
    return getString("script", "entry", defaults::scriptEntry);
}

std::string ConfigMgr::get_script_dir() const
{
    return getString("script", "dir", defaults::scriptDir);
}

std::string ConfigMgr::get_net_sample_get_url() const
{
    return getString("net", "sample_get_url", defaults::netSampleGetUrl);
}

std::string ConfigMgr::get_net_sample_get_user() const
{
    return getString("net", "sample_get_user", defaults::netSampleGetUser);
}

std::string ConfigMgr::get_net_sample_get_password() const
{
    return getString("net", "sample_get_password", defaults::netSampleGetPassword);
}

std::string ConfigMgr::get_net_sample_get_key() const
{
    return getString("net", "sample_get_key", defaults::netSampleGetKey);
}

std::string ConfigMgr::get_engine_version() const
{
    // Compiled in; the config file cannot override it.
    return engineVersion;
}

std::string ConfigMgr::get_engine_pub_status() const
{
    return enginePubStatus;
}
