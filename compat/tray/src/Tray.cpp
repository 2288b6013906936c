#include "tray/Tray.h"

#include <map>
#include <stdexcept>
#include <string>

#include <glib/gstdio.h>
#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>

#include "glibsupport/MessagePumpSource.h"
#include "glibsupport/SessionBus.h"

namespace Tray {

namespace {

constexpr const char* kIconName = "tray-icon";
constexpr const char* kFallbackIconName = "edit-paste";

[[noreturn]] void fail(const std::string& text)
{
    throw std::runtime_error(text);
}

bool initialiseGtk()
{
    // The rest of the program talks X11; a Wayland GDK would neither see XEmbed trays nor match.
    gdk_set_allowed_backends("x11");
    // GTK would switch the whole process to the user's locale: number formatting (a decimal
    // comma) and os.date of the scripts would follow it. Menu texts come translated already.
    gtk_disable_setlocale();
    return gtk_init_check(nullptr, nullptr);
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

    void close()
    {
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
    if (!initialiseGtk())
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
    const char* iconName = native->iconTheme.empty() ? kFallbackIconName : kIconName;
    native->indicator = app_indicator_new(getIdentifier().c_str(), iconName,
                                          APP_INDICATOR_CATEGORY_APPLICATION_STATUS);
    if (!native->iconTheme.empty())
        app_indicator_set_icon_theme_path(native->indicator, native->iconTheme.c_str());
    app_indicator_set_title(native->indicator, getIdentifier().c_str());
    native->menu = GTK_WIDGET(g_object_ref_sink(gtk_menu_new()));
    app_indicator_set_menu(native->indicator, GTK_MENU(native->menu));
    app_indicator_set_status(native->indicator, APP_INDICATOR_STATUS_ACTIVE);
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
