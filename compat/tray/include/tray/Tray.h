#pragma once
// Tray kit: a notification-area icon with a menu of buttons, toggles, labels and separators,
// published as a StatusNotifierItem with a D-Bus menu (libayatana-appindicator3 and GTK); where
// a desktop only has an XEmbed system tray the library docks an icon there instead.
//
// The GTK/GLib work happens inside GLib's default main context, which joins the message pump
// of the thread that made the tray: menu actions run there, inside WaitMessage or PeekMessageW.
//
// The constructor throws std::runtime_error when no tray can be shown: no display ("Failed to
// create window"), no session bus or a bus that cannot be reached ("Failed to register tray
// icon", with the reason after a colon). It never starts a session bus. A desktop without a
// notification area yet is no failure: when a StatusNotifierWatcher comes onto the bus later (a
// panel started after the program at login), GTK starts and the item shows then. An XEmbed
// system tray is used only when it runs at the start.
//
// GTK is started without switching the process's locale.
#include <memory>
#include <string>

#include <windows.h>

#include "tray/BaseTray.h"

namespace Tray {

class Tray : public BaseTray {
public:
    Tray(std::string identifier, HICON icon);
    ~Tray() override;

    void exit() override;
    void update() override;

private:
    struct Native;
    std::unique_ptr<Native> native;
};

} // namespace Tray
