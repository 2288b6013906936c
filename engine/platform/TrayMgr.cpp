#include "platform/TrayMgr.h"

#include <optional>
#include <stdexcept>
#include <string>

#include <windows.h>

#include "core/BaseApp.h"
#include "core/EngineLogger.h"
#include "core/ScriptConfiguration.h"
#include "platform/OsMgr.h"
#include "platform/OsPlatform_win32.h"
#include "platform/OsWindow.h"
#include "scripting/LuaScriptMgr.h"

namespace {

// The maker's site; the application's configuration names its own pages.
constexpr const char* kHomePage = "https://morrowpad.example/";
constexpr WORD kTrayIconResource = 101;

HICON loadTrayIcon()
{
    return LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kTrayIconResource));
}

// The version text of version information; a "latest" that is no string counts as absent, so a
// bad answer from the script can never throw out of a menu click.
std::optional<std::string> latestText(const nlohmann::json& info)
{
    if (!info.is_object() || !info.contains("latest") || !info.at("latest").is_string())
        return std::nullopt;
    return info.at("latest").get<std::string>();
}

// Page addresses fall back to the home page when missing or empty.
std::string pageAddress(const char* key)
{
    const std::string address = scriptConfigString(currentScriptConfiguration(), key, "");
    return address.empty() ? kHomePage : address;
}

std::string currentVersionText(const nlohmann::json& configuration)
{
    std::string text = scriptConfigString(configuration, "tray_cur_ver", "Current ver:");
    const std::string version = scriptConfigString(configuration, "version", "");
    const std::string state = scriptConfigString(configuration, "pub_state", "");
    if (!version.empty())
        text += version;
    if (!state.empty())
        text += " - " + state;
    return text;
}

} // namespace

bool TrayMgr::init()
{
    const nlohmann::json configuration = currentScriptConfiguration();
    tray.reset();
    try {
        tray = std::make_unique<Tray::Tray>("Morrowpad", loadTrayIcon());
    } catch (const std::runtime_error& error) {
        // A desktop without a notification area (or not yet one) still gets the program.
        EngineLogger::instance()->warn("[TrayMgr] The tray is not available: {}", error.what());
        return true;
    }
    const bool startup = scriptConfigBool(configuration, "startup", false);

    tray->addEntry(
        Tray::Button(scriptConfigString(configuration, "tray_show", "Show App"), [this] { showPrimaryWindow(); }));
    startupToggle = tray->addEntry(Tray::Toggle(scriptConfigString(configuration, "tray_startup", "Launch on startup"),
                                                startup, [this](bool state) { onStartupToggled(state); }));
    tray->addEntry(Tray::Separator());
    tray->addEntry(
        Tray::Button(scriptConfigString(configuration, "home_name", "Morrowpad"), [this] { openHomePage(); }));
    tray->addEntry(Tray::Separator());
    curVerLabel = tray->addEntry(Tray::Label(scriptConfigString(configuration, "tray_cur_ver", "Current ver: Beta")));
    checkUpdateButton = tray->addEntry(Tray::Button(
        scriptConfigString(configuration, "tray_check_update", "Checking for updates..."),
        [this] { openUpgradePage(); }));
    tray->addEntry(Tray::Separator());
    tray->addEntry(Tray::Button(scriptConfigString(configuration, "tray_exit", "Exit"), [this] { requestExit(); }));

    curVerLabel->setText(currentVersionText(configuration));
    // A feed that answered while the scripts started, before this menu existed, shows at once.
    nlohmann::json known;
    LuaScriptMgr::instance()->get_latest_info(known);
    if (const std::optional<std::string> latest = latestText(known); latest && !latest->empty())
        tryUpdateVersionInfo(known);
    return true;
}

void TrayMgr::shutdown()
{
    if (tray)
        tray->exit();
}

void TrayMgr::showPrimaryWindow()
{
    OsWindow* primary = OsMgr::instance()->getPrimaryWindow();
    if (!primary)
        return;
    primary->moveToCenter();
    primary->setVisible(true);
    // Without the keyboard hook only the mouse works here, so a click outside must still hide it.
    OsPlatform_win32::instance()->registerRawInput();
}

void TrayMgr::onStartupToggled(bool state)
{
    OsPlatform_base* platform = OsPlatform_win32::instance();
    const bool changed = state ? platform->registerStartup() : platform->unregisterStartup();
    // What the menu shows and the script stores is what the desktop will do, not the wish.
    const bool actual = changed ? state : !state;
    if (!changed && startupToggle)
        startupToggle->setToggled(actual);

    sol::protected_function setStartup = LuaScriptMgr::instance()->get_lua_func("set_startup");
    if (setStartup.valid())
        setStartup(actual);
    else
        EngineLogger::instance()->debug("[ClientScriptMgr] cannot find lua set_startup");
}

void TrayMgr::openHomePage()
{
    OsPlatform_win32::instance()->openUrl(pageAddress("home_url"));
}

void TrayMgr::openUpgradePage()
{
    OsPlatform_win32::instance()->openUrl(pageAddress("upgrade_url"));
}

void TrayMgr::requestExit()
{
    BaseApp::instance()->setRunning(false);
}

void TrayMgr::tryUpdateVersionInfo(const nlohmann::json& info)
{
    versionInfo = info;
    EngineLogger::instance()->info("tryUpdateVersionInfo");
    const std::string prefix = scriptConfigString(currentScriptConfiguration(), "tray_latest_ver", "Latest ver:");
    if (!checkUpdateButton)
        return;

    const std::optional<std::string> given = latestText(versionInfo);
    if (given && !given->empty()) {
        checkUpdateButton->setDisabled(false);
        checkUpdateButton->setText(prefix + *given);
        return;
    }

    LuaScriptMgr::instance()->get_latest_info(versionInfo);
    const std::optional<std::string> asked = latestText(versionInfo);
    if (!asked) {
        checkUpdateButton->setDisabled(true);
        return;
    }
    std::string text = prefix + *asked;
    if (versionInfo.contains("pub_state") && versionInfo.at("pub_state").is_string()
        && !versionInfo.at("pub_state").get<std::string>().empty())
        text += " - " + versionInfo.at("pub_state").get<std::string>();
    checkUpdateButton->setDisabled(false);
    checkUpdateButton->setText(text);
}
