#include "tray/Tray.h"

#include <map>
#include <optional>
#include <stdexcept>
#include <string>

#include <glib/gstdio.h>
#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>
#include <X11/Xlib.h>

#include "glibsupport/MessagePumpSource.h"
#include "glibsupport/SessionBus.h"

namespace Tray {

namespace {

constexpr const char* kIconName = "tray-icon";
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kFallbackIconName = "edit-paste";

[[noreturn]] void fail(const std::string& text)
{
    throw std::runtime_error(text);
}

bool initialiseGtk()
{
    if (gdk_display_get_default())
        return true;
    // The rest of the program talks X11; a Wayland GDK would neither see XEmbed trays nor match.
    gdk_set_allowed_backends("x11");
    // GTK would switch the whole process to the user's locale: number formatting (a decimal
    // comma) and os.date of the scripts would follow it. Menu texts come translated already.
    gtk_disable_setlocale();
    return gtk_init_check(nullptr, nullptr);
}

bool hasStatusNotifierWatcher(GDBusConnection* bus)
{
    GVariant* reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
        g_variant_new("(s)", kWatcherName), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr);
    if (!reply)
        return false;
    gboolean owned = FALSE;
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
    return owned;
}

// Whether an XEmbed system tray runs on the display; nothing when there is no display.
std::optional<bool> hasXEmbedTray()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return std::nullopt;
    const std::string selection = "_NET_SYSTEM_TRAY_S" + std::to_string(DefaultScreen(display));
    const bool owned = XGetSelectionOwner(display, XInternAtom(display, selection.c_str(), False)) != None;
    XCloseDisplay(display);
    return owned;
}

// The host reads icons by name from a theme path, so the icon's PNG goes into a private one.
std::string writeIconTheme(HICON icon)
{
    if (!icon || !icon->png || !icon->size)
        return {};
    gchar* directory = g_dir_make_tmp("morrowpad-tray-XXXXXX", nullptr);
    if (!directory)
        return {};
    std::string path(directory);
    g_free(directory);
    const std::string file = path + "/" + kIconName + ".png";
    if (!g_file_set_contents(file.c_str(), reinterpret_cast<const gchar*>(icon->png),
                             static_cast<gssize>(icon->size), nullptr)) {
        g_rmdir(path.c_str());
        return {};
    }
    return path;
}

void removeIconTheme(const std::string& path)
{
    if (path.empty())
        return;
    g_unlink((path + "/" + kIconName + ".png").c_str());
    g_rmdir(path.c_str());
}

} // namespace

struct Tray::Native {
    GDBusConnection* bus = nullptr;
    guint hostWatch = 0; // while no host has come yet
    AppIndicator* indicator = nullptr;
    GtkWidget* menu = nullptr;
    std::string iconTheme;
    // Widgets and their signal handlers, by entry.
    std::map<const TrayEntry*, std::pair<GtkWidget*, gulong>> items;

    ~Native()
    {
        close();
        if (bus)
            g_object_unref(bus);
    }

    // The item and its menu, shown to the host. False when GTK cannot start.
    bool show(const std::string& identifier)
    {
        if (!initialiseGtk())
            return false;
        const char* iconName = iconTheme.empty() ? kFallbackIconName : kIconName;
        indicator = app_indicator_new(identifier.c_str(), iconName, APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
        if (!iconTheme.empty())
            app_indicator_set_icon_theme_path(indicator, iconTheme.c_str());
        app_indicator_set_title(indicator, identifier.c_str());
        menu = GTK_WIDGET(g_object_ref_sink(gtk_menu_new()));
        app_indicator_set_menu(indicator, GTK_MENU(menu));
        app_indicator_set_status(indicator, APP_INDICATOR_STATUS_ACTIVE);
        return true;
    }

    void stopWatching()
    {
        if (hostWatch)
            g_bus_unwatch_name(hostWatch);
        hostWatch = 0;
    }

    void close()
    {
        stopWatching();
        if (indicator) {
            app_indicator_set_status(indicator, APP_INDICATOR_STATUS_PASSIVE);
            g_object_unref(indicator);
            indicator = nullptr;
        }
        if (menu) {
            gtk_widget_destroy(menu);
            g_object_unref(menu);
            menu = nullptr;
        }
        items.clear();
        removeIconTheme(iconTheme);
        iconTheme.clear();
    }

    std::pair<GtkWidget*, gulong> createItem(TrayEntry* entry)
    {
        if (dynamic_cast<Separator*>(entry))
            return {gtk_separator_menu_item_new(), 0};
        if (auto* toggle = dynamic_cast<Toggle*>(entry)) {
            GtkWidget* item = gtk_check_menu_item_new_with_label(entry->getText().c_str());
            gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), toggle->isToggled());
            const gulong handler = g_signal_connect(item, "toggled", G_CALLBACK(+[](GtkCheckMenuItem*, gpointer data) {
                static_cast<Toggle*>(data)->onToggled();
            }), toggle);
            return {item, handler};
        }
        GtkWidget* item = gtk_menu_item_new_with_label(entry->getText().c_str());
        if (auto* button = dynamic_cast<Button*>(entry)) {
            const gulong handler = g_signal_connect(item, "activate", G_CALLBACK(+[](GtkMenuItem*, gpointer data) {
                static_cast<Button*>(data)->clicked();
            }), button);
            return {item, handler};
        }
        return {item, 0};
    }

    void sync(TrayEntry* entry, GtkWidget* item, gulong handler)
    {
        gtk_widget_set_sensitive(item, !entry->isDisabled());
        if (dynamic_cast<Separator*>(entry))
            return;
        if (entry->getText() != gtk_menu_item_get_label(GTK_MENU_ITEM(item)))
            gtk_menu_item_set_label(GTK_MENU_ITEM(item), entry->getText().c_str());
        if (auto* toggle = dynamic_cast<Toggle*>(entry)) {
            auto* check = GTK_CHECK_MENU_ITEM(item);
            if (gtk_check_menu_item_get_active(check) != toggle->isToggled()) {
                // A state set by the program is no click: keep the action out of it.
                g_signal_handler_block(item, handler);
                gtk_check_menu_item_set_active(check, toggle->isToggled());
                g_signal_handler_unblock(item, handler);
            }
        }
    }
};

Tray::Tray(std::string trayIdentifier, HICON icon)
    : BaseTray(std::move(trayIdentifier))
    , native(std::make_unique<Native>())
{
    const std::optional<bool> xembedTray = hasXEmbedTray();
    if (!xembedTray)
        fail("Failed to create window");
    glibsupport::joinMessagePump();
    if (!glibsupport::sessionBusConfigured())
        fail("Failed to register tray icon: no session bus");
    GError* error = nullptr;
    native->bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!native->bus) {
        const std::string reason = error ? error->message : "unknown error";
        g_clear_error(&error);
        fail("Failed to register tray icon: " + reason);
    }
    native->iconTheme = writeIconTheme(icon);
    if (*xembedTray || hasStatusNotifierWatcher(native->bus)) {
        native->show(getIdentifier());
        return;
    }
    // GTK and the item wait for the host: a session without one pays for neither.
    const auto hostAppeared = [](GDBusConnection*, const gchar*, const gchar*, gpointer data) {
        auto* tray = static_cast<Tray*>(data);
        tray->native->stopWatching();
        if (tray->native->show(tray->getIdentifier()))
            tray->update();
    };
    native->hostWatch = g_bus_watch_name_on_connection(native->bus, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                                       +hostAppeared, nullptr, this, nullptr);
}

Tray::~Tray()
{
    detachEntries();
}

void Tray::exit()
{
    detachEntries();
    native->close();
}

void Tray::update()
{
    if (!native->menu)
        return;
    for (const auto& entry : getEntries()) {
        auto found = native->items.find(entry.get());
        if (found == native->items.end()) {
            const auto created = native->createItem(entry.get());
            gtk_menu_shell_append(GTK_MENU_SHELL(native->menu), created.first);
            gtk_widget_show(created.first);
            found = native->items.emplace(entry.get(), created).first;
        }
        native->sync(entry.get(), found->second.first, found->second.second);
    }
}

} // namespace Tray
