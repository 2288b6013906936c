#pragma once
// The optional engine configuration "config/config.toml" (relative to the working directory),
// read once in "BeforeInit". Every getter has a fixed default, so the program runs the same
// without the file.
#include <cstdint>
#include <optional>
#include <string>

#include <toml++/toml.h>

#include "MgrSingleton.h"

class ConfigMgr final : public MgrSingleton<ConfigMgr> {
public:
    bool before_init() override;

    std::int32_t get_app_width() const;
    std::int32_t get_app_height() const;
    std::string get_app_title() const;
    bool get_app_vsync() const;
    bool get_app_init_visible() const;
    bool get_app_init_transparent() const;
    bool get_app_realtime() const;
    bool get_app_realtime_when_hide() const;
    // 0 means the primary monitor's refresh rate.
    std::int32_t get_app_fps() const;
    bool get_debug_ui_debug() const;
    bool get_debug_pause() const;
    std::string get_script_entry() const;
    std::string get_script_dir() const;
    // The sample GET of the HTTP client: address and credentials.
    std::string get_net_sample_get_url() const;
    std::string get_net_sample_get_user() const;
    std::string get_net_sample_get_password() const;
    std::string get_net_sample_get_key() const;

    std::string get_engine_version() const;
    std::string get_engine_pub_status() const;

private:
    const toml::node* find(const char* table, const char* key) const;
    bool getBool(const char* table, const char* key, bool fallback) const;
    std::int32_t getInt(const char* table, const char* key, std::int32_t fallback) const;
    // A window size of 0 or less is no size: it counts like a value of the wrong type.
    std::int32_t getPositiveInt(const char* table, const char* key, std::int32_t fallback) const;
    std::string getString(const char* table, const char* key, const char* fallback) const;

    toml::table root;
};
