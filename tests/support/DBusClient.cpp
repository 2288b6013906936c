/*
 * Wraps blocking GDBus calls for tests. One helper sends each synchronous call with a fixed
 * ten-second timeout and no GError. Property reads go through org.freedesktop.DBus.Properties.Get
 * and unwrap the returned variant, and waiters poll a check every 20 ms until a deadline.
 * DBusClient owns one connection opened from an address, and each public method sends over it. A
 * failed call comes back as false, empty or nullopt. Menu reading asks dbusmenu for the root's
 * direct children only and turns each child's property dictionary into a MenuItem, keeping the
 * defaults for absent keys.
 */
#include "DBusClient.h"

#include <stdexcept>
#include <thread>

#include <gio/gio.h>

namespace testsupport {

namespace {

constexpr int kCallTimeoutMs = 10000;

// Returns a new reference that the caller must unref, or null on any failure such as a timeout, a
// missing owner or a reply of the wrong type, because no GError is requested. A null replyType
// skips the reply type check.
GVariant* call(GDBusConnection* connection, const std::string& busName, const std::string& path,
               const char* interface, const char* method, GVariant* parameters, const char* replyType)
{
    return g_dbus_connection_call_sync(connection, busName.c_str(), path.c_str(), interface, method, parameters,
                                       replyType ? G_VARIANT_TYPE(replyType) : nullptr, G_DBUS_CALL_FLAGS_NONE,
                                       kCallTimeoutMs, nullptr, nullptr);
}

// Get answers (v). The inner value is taken as its own reference and the reply is released, so
// callers unref only the value. The result is null when the object or property cannot be read.
GVariant* property(GDBusConnection* connection, const std::string& busName, const std::string& path,
                   const char* interface, const char* name)
{
    GVariant* reply = call(connection, busName, path, "org.freedesktop.DBus.Properties", "Get",
                           g_variant_new("(ss)", interface, name), "(v)");
    if (!reply)
        return nullptr;
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    g_variant_unref(reply);
    return value;
}

GVariant* registeredItemsValue(GDBusConnection* connection)
{
    return property(connection, "org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher",
                    "org.kde.StatusNotifierWatcher", "RegisteredStatusNotifierItems");
}

// The check runs first, so a check that is already true succeeds even with a zero timeout. A check
// that fails once the deadline has passed returns false without sleeping again.
template <typename Check>
bool waitUntil(Check check, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!check()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The node is (ia{sv}av). Absent keys leave MenuItem's defaults, so enabled stays true and
// toggleState stays -1. The &s lookups borrow strings from properties, and they are copied into
// item before properties is unreffed.
MenuItem menuItemOf(GVariant* node)
{
    MenuItem item;
    GVariant* properties = nullptr;
    GVariant* children = nullptr;
    g_variant_get(node, "(i@a{sv}@av)", &item.id, &properties, &children);
    const gchar* text = nullptr;
    if (g_variant_lookup(properties, "label", "&s", &text))
        item.label = text;
    if (g_variant_lookup(properties, "type", "&s", &text))
        item.type = text;
    if (g_variant_lookup(properties, "toggle-type", "&s", &text))
        item.toggleType = text;
    gboolean enabled = TRUE;
    if (g_variant_lookup(properties, "enabled", "b", &enabled))
        item.enabled = enabled;
    gint32 state = -1;
    if (g_variant_lookup(properties, "toggle-state", "i", &state))
        item.toggleState = state;
    g_variant_unref(properties);
    g_variant_unref(children);
    return item;
}

} // namespace

// Opens a connection of its own from the address. The message-bus flag makes it register with the
// bus, so it gets a unique name and can call the bus driver. A failure throws with the GLib
// message.
DBusClient::DBusClient(const std::string& address)
{
    GError* error = nullptr;
    connection_ = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT
                                          | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (!connection_) {
        const std::string message = error ? error->message : "unknown error";
        g_clear_error(&error);
        throw std::runtime_error("cannot connect to " + address + ": " + message);
    }
}

DBusClient::~DBusClient()
{
    g_dbus_connection_close_sync(connection_, nullptr, nullptr);
    g_object_unref(connection_);
}

// A failed call, for example a timeout or an unreachable bus, reads as not owned.
bool DBusClient::nameHasOwner(const std::string& name)
{
    GVariant* reply = call(connection_, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "NameHasOwner", g_variant_new("(s)", name.c_str()), "(b)");
    if (!reply)
        return false;
    gboolean owned = FALSE;
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
    return owned;
}

bool DBusClient::waitForName(const std::string& name, std::chrono::milliseconds timeout)
{
    return waitUntil([&] { return nameHasOwner(name); }, timeout);
}

// Succeeds only once the watcher's property can actually be read, not merely once its name is
// owned. The value is only probed and then released.
bool DBusClient::waitForStatusNotifierWatcher(std::chrono::milliseconds timeout)
{
    return waitUntil(
        [&] {
            GVariant* value = registeredItemsValue(connection_);
            if (value)
                g_variant_unref(value);
            return value != nullptr;
        },
        timeout);
}

// The result is empty both when the watcher cannot be read and when no items are registered.
std::vector<std::string> DBusClient::registeredStatusNotifierItems()
{
    std::vector<std::string> items;
    GVariant* value = registeredItemsValue(connection_);
    if (!value)
        return items;
    GVariantIter iter;
    g_variant_iter_init(&iter, value);
    const gchar* item = nullptr;
    while (g_variant_iter_next(&iter, "&s", &item))
        items.emplace_back(item);
    g_variant_unref(value);
    return items;
}

// g_variant_get_string accepts strings, object paths and signatures alike, so an object-path Menu
// property comes back as text.
std::optional<std::string> DBusClient::itemMenuPath(const std::string& busName, const std::string& itemPath)
{
    GVariant* value = property(connection_, busName, itemPath, "org.kde.StatusNotifierItem", "Menu");
    if (!value)
        return std::nullopt;
    std::string path = g_variant_get_string(value, nullptr);
    g_variant_unref(value);
    return path;
}

// The GetLayout arguments are parent 0 (the root), a recursion depth of 1 and an empty
// property-name list. Only the root's direct children are read. Each child is a variant wrapping
// (ia{sv}av) and is unwrapped before it is parsed.
std::optional<std::vector<MenuItem>> DBusClient::menuLayout(const std::string& busName, const std::string& menuPath)
{
    GVariant* reply = call(connection_, busName, menuPath, "com.canonical.dbusmenu", "GetLayout",
                           g_variant_new("(ii@as)", 0, 1, g_variant_new_strv(nullptr, 0)), "(u(ia{sv}av))");
    if (!reply)
        return std::nullopt;
    guint32 revision = 0;
    GVariant* root = nullptr;
    g_variant_get(reply, "(u@(ia{sv}av))", &revision, &root);
    GVariant* children = g_variant_get_child_value(root, 2);
    std::vector<MenuItem> items;
    GVariantIter iter;
    g_variant_iter_init(&iter, children);
    GVariant* child = nullptr;
    while ((child = g_variant_iter_next_value(&iter))) {
        GVariant* node = g_variant_get_variant(child);
        items.push_back(menuItemOf(node));
        g_variant_unref(node);
        g_variant_unref(child);
    }
    g_variant_unref(children);
    g_variant_unref(root);
    g_variant_unref(reply);
    return items;
}

// Sends Event with the type "clicked", an int32 0 payload and timestamp 0. No reply type is
// checked, so any reply counts as success.
bool DBusClient::menuClick(const std::string& busName, const std::string& menuPath, int id)
{
    GVariant* reply = call(connection_, busName, menuPath, "com.canonical.dbusmenu", "Event",
                           g_variant_new("(isvu)", id, "clicked", g_variant_new_int32(0), 0u), nullptr);
    if (!reply)
        return false;
    g_variant_unref(reply);
    return true;
}

} // namespace testsupport
