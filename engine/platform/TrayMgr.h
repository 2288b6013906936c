#pragma once
// The notification-area icon and its menu: show the window, launch at logon, the home page, the
// running and the latest version, exit. Texts come from the script configuration.
#include <memory>

#include <nlohmann/json.hpp>
#include <tray/Tray.h>

#include "core/MgrSingleton.h"

class TrayMgr : public MgrSingleton<TrayMgr> {
public:
    bool init() override;
    void shutdown() override;

    void tryUpdateVersionInfo(const nlohmann::json& info);

    void showPrimaryWindow();
    void onStartupToggled(bool state);
    void openHomePage();
    void openUpgradePage();
    void requestExit();

private:
    void showScriptVersionInfo();

    nlohmann::json versionInfo;
    std::shared_ptr<Tray::Label> curVerLabel;
    std::shared_ptr<Tray::Button> checkUpdateButton;
    std::unique_ptr<Tray::Tray> tray;
    // Kept so a launch-at-logon change that failed can take its check mark back.
    std::shared_ptr<Tray::Toggle> startupToggle;
};
