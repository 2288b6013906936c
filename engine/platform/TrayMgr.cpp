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

constexpr WORD kTrayIconResource = 101;

HICON loadTrayIcon()
{
    return LoadIconW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(kTrayIconResource));
}

// A text of version information ("latest", "check", "pub_state"); one that is no string counts
// as absent, so a bad answer from the script can never throw out of a menu click.
std::optional<std::string> infoText(const nlohmann::json& info, const char* key)
{
    if (!info.is_object() || !info.contains(key) || !info.at(key).is_string())
        return std::nullopt;
    return info.at(key).get<std::string>();
}

// With web pages off the script names no page, and none is made up here.
void openPage(const char* key)
{
    const std::string address = scriptConfigString(currentScriptConfiguration(), key, "");
    if (address.empty()) {
        EngineLogger::instance()->info("[TrayMgr] Web pages are off: no {} to open", key);
        return;
    }
    OsPlatform_win32::instance()->openUrl(address);
}

std::string latestVersionPrefix()
{
    return scriptConfigString(currentScriptConfiguration(), "tray_latest_ver", "Latest ver:");
}

// What the update entry says when the check is over without a version: off, or failed.
std::optional<std::string> checkOutcomeText(const nlohmann::json& info)
{
    const std::optional<std::string> check = infoText(info, "check");
    if (!check)
        return std::nullopt;
    const nlohmann::json configuration = currentScriptConfiguration();
    if (*check == "off")
        return scriptConfigString(configuration, "tray_check_off", "Update check is off");
    if (*check == "failed")
        return scriptConfigString(configuration, "tray_check_failed", "Update check failed");
    return std::nullopt;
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
    // A check that ended while the scripts started, before this menu existed, shows at once.
    nlohmann::json known;
    LuaScriptMgr::instance()->get_latest_info(known);
    const std::optional<std::string> latest = infoText(known, "latest");
    if ((latest && !latest->empty()) || checkOutcomeText(known)) {
        versionInfo = known;
        showScriptVersionInfo();
    }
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
    openPage("home_url");
}

void TrayMgr::openUpgradePage()
{
    openPage("upgrade_url");
}

void TrayMgr::requestExit()
{
    BaseApp::instance()->setRunning(false);
}

void TrayMgr::tryUpdateVersionInfo(const nlohmann::json& info)
{
    versionInfo = info;
    EngineLogger::instance()->info("tryUpdateVersionInfo");
    if (!checkUpdateButton)
        return;

    const std::optional<std::string> given = infoText(versionInfo, "latest");
    if (given && !given->empty()) {
        checkUpdateButton->setDisabled(false);
        checkUpdateButton->setText(latestVersionPrefix() + *given);
        return;
    }

    LuaScriptMgr::instance()->get_latest_info(versionInfo);
    showScriptVersionInfo();
}

// The script's latest version; without one, how its check ended (the entry has then nothing to
// open).
void TrayMgr::showScriptVersionInfo()
{
    const std::optional<std::string> latest = infoText(versionInfo, "latest");
    const std::optional<std::string> outcome = checkOutcomeText(versionInfo);
    if (outcome && (!latest || latest->empty())) {
        checkUpdateButton->setDisabled(true);
        checkUpdateButton->setText(*outcome);
        return;
    }
    if (!latest) {
        checkUpdateButton->setDisabled(true);
        return;
    }
    std::string text = latestVersionPrefix() + *latest;
    if (const std::optional<std::string> state = infoText(versionInfo, "pub_state"); state && !state->empty())
        text += " - " + *state;
    checkUpdateButton->setDisabled(false);
    checkUpdateButton->setText(text);
}
