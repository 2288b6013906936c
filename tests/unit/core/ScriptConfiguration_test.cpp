// Reading the script configuration: whatever the script returned (nil, an array, a key of
// another type), a reader gets its value or its default, and a wrong type is logged once.
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "core/ScriptConfiguration.h"

namespace {

using nlohmann::json;

// The value is kept as text, together with what reached stdout while it was read.
struct Read {
    std::string value;
    std::string log;
};

// stdout is captured around one reader call, so each read's log is checked on its own. The bool
// reader returns "true" or "false" so that both readers fit one Read.
template <typename Reader>
Read readLogged(Reader&& reader)
{
    testing::internal::CaptureStdout();
    std::string value = reader();
    return {value, testing::internal::GetCapturedStdout()};
}

TEST(ScriptConfiguration, EveryShapeGivesTheValueOrTheDefault)
{
    struct Case {
        const char* configuration;
        const char* text;      // tray_exit, default "Exit"
        const char* flag;      // startup, default false
        const char* logged;    // the one line a wrong type gives, if any
    };
    // A configuration that is not an object gives defaults silently. An empty string is a valid
    // value and is kept. Only a key present with a wrong type is logged.
    const Case cases[] = {
        {"null", "Exit", "false", nullptr},
        {"5", "Exit", "false", nullptr},
        {R"(["tray_exit", "startup"])", "Exit", "false", nullptr},
        {"{}", "Exit", "false", nullptr},
        {R"({"tray_exit": "Quit", "startup": true})", "Quit", "true", nullptr},
        {R"({"tray_exit": "", "startup": false})", "", "false", nullptr},
        {R"({"tray_exit": 5})", "Exit", "false", "[error] [ScriptConfig] tray_exit is not a string but number; the default is used."},
        {R"({"tray_exit": null})", "Exit", "false", "[error] [ScriptConfig] tray_exit is not a string but null; the default is used."},
        {R"({"tray_exit": ["Quit"]})", "Exit", "false", "[error] [ScriptConfig] tray_exit is not a string but array; the default is used."},
        {R"({"startup": "yes"})", "Exit", "false", "[error] [ScriptConfig] startup is not a boolean but string; the default is used."},
        {R"({"startup": 1})", "Exit", "false", "[error] [ScriptConfig] startup is not a boolean but number; the default is used."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.configuration);
        const json configuration = json::parse(c.configuration);
        const Read text = readLogged([&] { return scriptConfigString(configuration, "tray_exit", "Exit"); });
        const Read flag = readLogged([&] { return std::string(scriptConfigBool(configuration, "startup", false) ? "true" : "false"); });
        EXPECT_EQ(text.value, c.text);
        EXPECT_EQ(flag.value, c.flag);
        const std::string log = text.log + flag.log;
        if (c.logged == nullptr) {
            EXPECT_EQ(log, "");
        } else {
            EXPECT_NE(log.find(std::string(c.logged) + "\r\n"), std::string::npos) << log;
            // The first CRLF must be the last two bytes, which proves the log is exactly one line.
            EXPECT_EQ(log.find("\r\n"), log.size() - 2) << "one line: " << log;
        }
    }
}

} // namespace
