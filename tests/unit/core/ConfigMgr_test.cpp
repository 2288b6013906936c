// config/config.toml: defaults, lenient type rules per getter kind, and broken files.
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "core/ConfigMgr.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// A fresh manager that has read the given file content (no file when content is null).
std::unique_ptr<ConfigMgr> loadConfig(const char* content, std::string* log = nullptr)
{
    // Removes any config directory left by an earlier case, so each load sees only its own
    // content, or no file at all.
    std::filesystem::remove_all("config");
    if (content != nullptr) {
        std::filesystem::create_directory("config");
        std::ofstream("config/config.toml") << content;
    }
    // A separate instance rather than the singleton, so no case sees values read by another.
    auto config = std::make_unique<ConfigMgr>();
    // Output is captured around before_init so that log lines can be checked. before_init must
    // report success even when the file is missing or cannot be parsed.
    CaptureStdout();
    EXPECT_TRUE(config->before_init());
    const std::string output = GetCapturedStdout();
    // The log is handed back only when the caller asked for it.
    if (log != nullptr)
        *log = output;
    return config;
}

// Every getter is put into one line, so a single comparison covers all values and a mismatch shows
// them all.
std::string allValues(const ConfigMgr& c)
{
    return fmt::format("{} {} [{}] vsync={} visible={} transparent={} realtime={} hidden={} fps={} ui={} pause={} "
                       "[{}] [{}] {} {}",
                       c.get_app_width(), c.get_app_height(), c.get_app_title(), c.get_app_vsync(),
                       c.get_app_init_visible(), c.get_app_init_transparent(), c.get_app_realtime(),
                       c.get_app_realtime_when_hide(), c.get_app_fps(), c.get_debug_ui_debug(), c.get_debug_pause(),
                       c.get_script_entry(), c.get_script_dir(), c.get_engine_version(), c.get_engine_pub_status());
}

// The text allValues gives when nothing has been read from a file.
const std::string defaults = "400 250 [Morrowpad - v0.1.0 alpha] vsync=false visible=false transparent=true "
                             "realtime=false hidden=false fps=0 ui=false pause=false [script/init.lua] [script] "
                             "0.1.0 alpha";

TEST(ConfigMgr, WithoutAFileEveryValueIsItsDefault)
{
    std::string log;
    const auto config = loadConfig(nullptr, &log);
    EXPECT_EQ(allValues(*config), defaults);
    // A manager on which before_init never ran reports the same values as one that found no file.
    EXPECT_EQ(allValues(ConfigMgr()), defaults);
    // The directory the program keeps data/, logs/ and config/ in, not the executable's.
    const std::string workingDir = std::filesystem::current_path().string();
    // Log lines end with "\r\n".
    EXPECT_NE(log.find("[info] Working dir: " + workingDir + "\r\n"), std::string::npos) << log;
}

TEST(ConfigMgr, EveryKeyIsRead)
{
    const auto config = loadConfig(R"(
        [app]
        width = 640
        height = 480
        title = "Clips"
        vsync = true
        init_visible = true
        init_transparent = false
        realtime = true
        realtime_when_hide = true
        fps = 30
        [debug]
        ui_debug = true
        pause = true
        [script]
        entry = "dev/main.lua"
        dir = "dev"
    )");
    EXPECT_EQ(allValues(*config), "640 480 [Clips] vsync=true visible=true transparent=false realtime=true "
                                  "hidden=true fps=30 ui=true pause=true [dev/main.lua] [dev] 0.1.0 alpha");
}

// Boolean getters take booleans and integers, where nonzero means true, and keep their default for
// strings and floats. Width and height take whole numbers, including whole floats, only when the
// value is positive and fits in 32 bits; true counts as 1, while false counts as 0 and is refused.
// fps takes negatives as they are. A title that is not a string keeps its default, and an escaped
// NUL ends it. A non-table "app" key and the table name "App" are both ignored.
TEST(ConfigMgr, ValuesOfOtherTypesFollowTheGetterKindRules)
{
    using Getter = std::function<std::string(const ConfigMgr&)>;
    const Getter vsync = [](const ConfigMgr& c) { return fmt::format("{}", c.get_app_vsync()); };
    const Getter transparent = [](const ConfigMgr& c) { return fmt::format("{}", c.get_app_init_transparent()); };
    const Getter width = [](const ConfigMgr& c) { return fmt::format("{}", c.get_app_width()); };
    const Getter height = [](const ConfigMgr& c) { return fmt::format("{}", c.get_app_height()); };
    const Getter fps = [](const ConfigMgr& c) { return fmt::format("{}", c.get_app_fps()); };
    const Getter title = [](const ConfigMgr& c) { return c.get_app_title(); };
    struct Case {
        const char* toml;
        // A reference to one of the lambdas above; they outlive the array, so the reference stays
        // valid during the loop.
        const Getter& get;
        const char* expected;
    };
    const Case cases[] = {
        {"[app]\nvsync = 1", vsync, "true"},
        {"[app]\nvsync = -3", vsync, "true"},
        {"[app]\nvsync = 0", vsync, "false"},
        {"[app]\nvsync = \"yes\"", vsync, "false"},
        {"[app]\nvsync = 1.0", vsync, "false"},
        {"[app]\ninit_transparent = 0", transparent, "false"},
        {"[app]\ninit_transparent = 1.0", transparent, "true"},
        {"[app]\nwidth = 640.0", width, "640"},
        {"[app]\nwidth = 640.5", width, "400"},
        {"[app]\nwidth = 4294967296", width, "400"},
        // A window of no size cannot be made: not positive counts like the wrong type.
        {"[app]\nwidth = -2147483648", width, "400"},
        {"[app]\nwidth = 0", width, "400"},
        {"[app]\nheight = -5", height, "250"},
        {"[app]\nheight = 0.0", height, "250"},
        {"[app]\nheight = 1", height, "1"},
        {"[app]\nwidth = 2147483648.0", width, "400"},
        {"[app]\nwidth = nan", width, "400"},
        {"[app]\nwidth = inf", width, "400"},
        {"[app]\nwidth = true", width, "1"},
        {"[app]\nwidth = false", width, "400"},
        {"[app]\nwidth = \"640\"", width, "400"},
        {"[app]\nwidth = [640]", width, "400"},
        {"[app]\nfps = -1", fps, "-1"},
        {"[app]\ntitle = 5", title, "Morrowpad - v0.1.0 alpha"},
        {"[app]\ntitle = \"before\\u0000after\"", title, "before"},
        {"app = 5\n[debug]\npause = true", width, "400"},
        {"[App]\nwidth = 640", width, "400"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.toml);
        // The unique_ptr returned by loadConfig lives until the end of the full expression, so the
        // getter reads a live manager.
        EXPECT_EQ(c.get(*loadConfig(c.toml)), c.expected);
    }
}

TEST(ConfigMgr, MissingTableKeepsItsDefaultsWhileOthersApply)
{
    // With only [debug] present, its value applies while [app] keeps every default.
    const auto config = loadConfig("[debug]\npause = true\n");
    EXPECT_TRUE(config->get_debug_pause());
    EXPECT_EQ(config->get_app_width(), 400);
    EXPECT_FALSE(config->get_app_realtime());
}

TEST(ConfigMgr, BrokenFileLogsOneErrorAndLeavesEveryDefault)
{
    std::string log;
    const auto config = loadConfig("[app]\nwidth = 640\nheight = = 3\n", &log);
    EXPECT_EQ(allValues(*config), defaults);
    const std::string expected = "[error] Failed parsing file config/config.toml,\n    ";
    const std::size_t at = log.find(expected);
    ASSERT_NE(at, std::string::npos) << log;
    // Searching again from just past the first match proves the error is logged once.
    EXPECT_EQ(log.find(expected, at + 1), std::string::npos) << log;
    EXPECT_NE(log.find("\n    (line 3, column "), std::string::npos) << log;
}

} // namespace
