// Start-up and the end of a run as the user meets them: the demo list and the data file of a
// first run, a second start, an unreadable data file, a Chinese system, a hotkey that another
// program holds, and an application script whose configuration is of the wrong shape.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "AppTest.h"
#include "NotificationServer.h"
#include "Xclip.h"

// After gtest: Xlib's Bool macro would break its headers.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace e2e {
namespace {

using nlohmann::json;

TEST_F(AppTest, FirstRunListsTheSixteenDemoEntriesWelcomeFirst)
{
    start();
    EXPECT_NE(app->output().find("[Services] config/services.json not found: web pages, update check, location "
                                 "lookup and usage reports are off"),
              std::string::npos);
    // Pasting hides the list, and only the paste keystroke reaches the focused program.
    ASSERT_TRUE(typeIntoShownList({"Return"}, pasteKeystroke));
    EXPECT_EQ(nthPaste(1), welcomeLine) << "the welcome line is the newest entry";

    pressHotkey();
    // Down past the end stays on the last of the 16 entries.
    std::vector<std::string> keys(20, "Down");
    keys.push_back("Return");
    ASSERT_TRUE(typeIntoShownList(keys, pasteKeystroke));
    EXPECT_EQ(nthPaste(1), oldestDemoLine) << app->output();

    stopCleanly();
    const json data = json::parse(dataFile());
    ASSERT_TRUE(data.contains("history")) << dataFile();
    // Pasting the newest demo entry records nothing; pasting an older one records it.
    EXPECT_EQ(data["history"].size(), 1u) << dataFile();
    EXPECT_EQ(data["history"]["1"]["text"], oldestDemoLine);
}

TEST_F(AppTest, RunWithoutCopiesWritesANullHistory)
{
    start();
    stopCleanly();
    EXPECT_EQ(json::parse(dataFile()), json::parse(R"({"history": null})"));
}

TEST_F(AppTest, SecondStartExitsAtOnceAndLeavesTheDataFileAlone)
{
    start();
    ASSERT_TRUE(copyAndWaitForSave("mine"));
    const std::string before = dataFile();

    AppProcess second(dir);
    EXPECT_TRUE(exitedWithZero(second.waitForExit(std::chrono::seconds(15)))) << second.output();
    EXPECT_NE(second.output().find("[Guard] already exist one instance."), std::string::npos) << second.output();
    // The guard stops the start; the stage check reports it.
    EXPECT_EQ(unexpectedErrors(second.output(), {"[CheckStage] Check stage Init failed"}), std::vector<std::string>{});
    EXPECT_EQ(dataFile(), before);
    EXPECT_TRUE(isViewable(window)) << "the first instance runs on";
    stopCleanly();
}

TEST_F(AppTest, UnreadableDataFileStopsTheStartAndStaysAsItWas)
{
    const std::string broken = "{\"history\": {\"1\": {\"text\": \"half a recor";
    dir.write("data/history.mdb", broken);
    AppProcess run(dir);
    EXPECT_TRUE(exitedWith(run.waitForExit(), 1)) << run.output();
    EXPECT_NE(run.output().find("[CheckStage] Check stage BeforeInit failed"), std::string::npos) << run.output();
    EXPECT_TRUE(run.output().ends_with("morrowpad: data/history.mdb cannot be read; it is left as it is. Repair it or "
                                       "move it away, then start again.\n"))
        << run.output();
    EXPECT_EQ(dir.read("data/history.mdb"), broken);
    // The parse error, the failed load_config that it causes, and the stopped start.
    EXPECT_EQ(unexpectedErrors(run.output(), {"[JsonDb]", "[Script] Call before_init failed", "stack traceback",
                                              "[ScriptingMgr] [before_init] failed!", "[CheckStage]"}),
              std::vector<std::string>{});
}

TEST_F(AppTest, SimplifiedChineseSystemGetsChineseTextsAndDemoEntries)
{
    start({.lang = "zh_CN.UTF-8"});
    // Without config/services.json the update check is off.
    const std::vector<std::string> labels = {"显示", "开机自启", "Morrowpad 官网", "当前版本: v0.5.2 - alpha",
                                             "更新检查已关闭", "退出"};
    for (const std::string& label : labels)
        EXPECT_TRUE(notificationArea.waitForEntry(label)) << label;
    ASSERT_TRUE(typeIntoShownList({"Return"}, pasteKeystroke));
    EXPECT_EQ(nthPaste(1), "✨欢迎使用Morrowpad剪贴板助手~");
    stopCleanly();
}

// Another program holds Super+`: the program says so, in its log and in a notification, and the
// list still opens from the tray.
TEST_F(AppTest, RefusedHotkeyIsReportedAndTheListOpensFromTheTray)
{
    NotificationServer notifications;
    Display* other = XOpenDisplay(nullptr);
    ASSERT_NE(other, nullptr);
    XGrabKey(other, XKeysymToKeycode(other, XK_grave), Mod4Mask, DefaultRootWindow(other), True, GrabModeAsync,
             GrabModeAsync);
    XSync(other, False);

    start();
    EXPECT_NE(app->output().find("[script] [debug] result=\r\n"), std::string::npos) << app->output();
    EXPECT_TRUE(app->waitForOutput("[script] [warning] [Hotkey] Super+` is held by another program")) << app->output();
    const std::string shown = notifications.waitFor("The shortcut Super+` is taken by another program.");
    EXPECT_NE(shown.find("Open the list from the tray icon."), std::string::npos) << app->output();
    EXPECT_NE(shown.find("\"Fenn Timer\""), std::string::npos) << shown;

    ASSERT_TRUE(typeIntoShownList({"Escape"}, {}));
    ASSERT_TRUE(notificationArea.clickEntry("Show App"));
    EXPECT_TRUE(waitViewable(window, true)) << "the tray still opens the list";
    stopCleanly({"[GlobalHotkey"});
    XCloseDisplay(other);
}

// Whatever the application script's configuration holds, the program starts: each value of the
// wrong type is logged and its default used, and no configuration at all means every default
// (the notifications then name the application "App").
TEST_F(AppTest, ScriptConfigurationOfWrongTypesOrNoneTakesTheDefaults)
{
    struct Case {
        const char* name;
        const char* configuration;
        std::vector<std::string> logged;
    };
    const Case cases[] = {
        {"wrong types",
         "{ guard_id = 9, startup = 'yes', tray_show = 5, tray_startup = { 'x' }, home_name = true, "
         "tray_cur_ver = 1, version = 2, pub_state = false, tray_check_update = 3, tray_exit = 4, app_name = 8 }",
         {"[Guard] guard_id is not a string but number", "[ScriptConfig] startup is not a boolean but string",
          "[ScriptConfig] tray_show is not a string but number",
          "[ScriptConfig] tray_startup is not a string but array",
          "[ScriptConfig] home_name is not a string but boolean",
          "[ScriptConfig] tray_cur_ver is not a string but number",
          "[ScriptConfig] version is not a string but number", "[ScriptConfig] pub_state is not a string but boolean",
          "[ScriptConfig] tray_check_update is not a string but number",
          "[ScriptConfig] tray_exit is not a string but number", "[ScriptConfig] app_name is not a string but number"}},
        {"none", "nil", {}},
    };
    NotificationServer notifications;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dir.write("config/config.toml", "[script]\nentry = \"wrapped.lua\"\n");
        // The application itself, with another configuration; the probe notification shows the
        // name the notifications carry.
        dir.write("wrapped.lua", std::string("local app = require('init')\n"
                                             "local load, init = app.load_config, app.init\n"
                                             "app.load_config = function() load() return ") +
                                     c.configuration + " end\n"
                                     "app.init = function() init() zos.platform.show_sys_toast({ title = 'probe " +
                                     c.name + "' }) return true end\n"
                                     "return app\n");
        start();
        // The update check is off (no config/services.json): its entry says so in the default text.
        const std::vector<std::string> labels = {"Show App", "Launch on startup", "Morrowpad", "Current ver:",
                                                 "Update check is off", "Exit"};
        for (const std::string& label : labels) {
            const auto entry = notificationArea.entry(label);
            ASSERT_TRUE(entry) << label << "\n" << app->output();
            EXPECT_EQ(entry->label, label);
        }
        EXPECT_EQ(notificationArea.entry("Launch on startup")->toggleState, 0);
        const std::string shown = notifications.waitFor(std::string("probe ") + c.name);
        EXPECT_NE(shown.find("\"App\""), std::string::npos) << shown;
        for (const std::string& line : c.logged)
            EXPECT_NE(app->output().find("[error] " + line), std::string::npos) << line << "\n" << app->output();
        if (c.logged.empty()) {
            EXPECT_EQ(app->output().find("[ScriptConfig]"), std::string::npos) << app->output();
        }
        stopCleanly({"[ScriptConfig]", "[Guard] guard_id is not a string"});
    }
}

} // namespace
} // namespace e2e
