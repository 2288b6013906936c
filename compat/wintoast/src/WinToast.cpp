#include "wintoast/WinToast.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>

#include <libnotify/notify.h>

#include "glibsupport/MessagePumpSource.h"
#include "glibsupport/SessionBus.h"

namespace WinToastLib {

namespace {

constexpr int kShortDurationMs = 7000;
constexpr int kLongDurationMs = 25000;

// Wide strings hold UTF-16 code units, one per wchar_t.
std::string toUtf8(const std::wstring& text)
{
    std::u16string units;
    units.reserve(text.size());
    for (wchar_t c : text)
        units.push_back(static_cast<char16_t>(c));
    gchar* converted = g_utf16_to_utf8(reinterpret_cast<const gunichar2*>(units.data()),
                                       static_cast<glong>(units.size()), nullptr, nullptr, nullptr);
    std::string result = converted ? converted : "";
    g_free(converted);
    return result;
}

bool serverHasCapability(const char* capability)
{
    GList* capabilities = notify_get_server_caps();
    const bool found = g_list_find_custom(capabilities, capability, reinterpret_cast<GCompareFunc>(g_strcmp0));
    g_list_free_full(capabilities, g_free);
    return found;
}

int timeoutOf(const WinToastTemplate& toast)
{
    int timeout = NOTIFY_EXPIRES_DEFAULT;
    if (toast.duration() == WinToastTemplate::Short)
        timeout = kShortDurationMs;
    else if (toast.duration() == WinToastTemplate::Long)
        timeout = kLongDurationMs;
    if (toast.expiration() > 0) {
        const int expiration = static_cast<int>(std::min<std::int64_t>(toast.expiration(), G_MAXINT));
        timeout = timeout == NOTIFY_EXPIRES_DEFAULT ? expiration : std::min(timeout, expiration);
    }
    return timeout;
}

struct ShownToast {
    NotifyNotification* notification = nullptr;
    std::unique_ptr<IWinToastHandler> handler;
    bool activated = false;
};

// Toasts on screen, by id; each leaves when the server reports it closed.
std::map<std::int64_t, ShownToast>& shownToasts()
{
    static auto* toasts = new std::map<std::int64_t, ShownToast>;
    return *toasts;
}

void onActivated(NotifyNotification*, char*, gpointer data)
{
    auto found = shownToasts().find(GPOINTER_TO_INT(data));
    if (found == shownToasts().end())
        return;
    found->second.activated = true;
    found->second.handler->toastActivated();
}

void onClosed(NotifyNotification* notification, gpointer data)
{
    auto found = shownToasts().find(GPOINTER_TO_INT(data));
    if (found == shownToasts().end())
        return;
    ShownToast toast = std::move(found->second);
    shownToasts().erase(found);
    // Servers close a clicked toast as "dismissed"; the click was its outcome.
    if (!toast.activated) {
        switch (notify_notification_get_closed_reason(notification)) {
        case 1: toast.handler->toastDismissed(IWinToastHandler::TimedOut); break;
        case 2: toast.handler->toastDismissed(IWinToastHandler::UserCanceled); break;
        case 3: toast.handler->toastDismissed(IWinToastHandler::ApplicationHidden); break;
        default: toast.handler->toastDismissed(static_cast<IWinToastHandler::WinToastDismissalReason>(3));
        }
    }
    g_object_unref(toast.notification);
}

void setError(WinToast::WinToastError* error, WinToast::WinToastError value)
{
    if (error)
        *error = value;
}

} // namespace

WinToast* WinToast::instance()
{
    static auto* toastKit = new WinToast;
    return toastKit;
}

bool WinToast::isCompatible()
{
    return glibsupport::sessionBusConfigured();
}

std::wstring WinToast::strerror(WinToastError error)
{
    switch (error) {
    case NoError: return L"No error";
    case NotInitialized: return L"The toast kit has not been initialized";
    case SystemNotSupported: return L"No session bus: desktop notifications are not available";
    case InvalidAppUserModelID: return L"The application user model id is not valid";
    case InvalidParameters: return L"The toast parameters are not valid";
    case InvalidHandler: return L"The toast handler is not valid";
    case NotDisplayed: return L"The notification service did not show the toast";
    case UnknownError: break;
    }
    return L"Unknown error";
}

void WinToast::setAppName(const std::wstring& name)
{
    appName = name;
}

void WinToast::setAppUserModelId(const std::wstring& id)
{
    appUserModelId = id;
}

bool WinToast::initialize(WinToastError* error)
{
    initialized = false;
    if (!isCompatible()) {
        setError(error, SystemNotSupported);
        return false;
    }
    if (appName.empty()) {
        setError(error, InvalidParameters);
        return false;
    }
    if (appUserModelId.empty()) {
        setError(error, InvalidAppUserModelID);
        return false;
    }
    glibsupport::joinMessagePump();
    const std::string name = toUtf8(appName);
    if (notify_is_initted())
        notify_set_app_name(name.c_str());
    else if (!notify_init(name.c_str())) {
        setError(error, UnknownError);
        return false;
    }
    initialized = true;
    setError(error, NoError);
    return true;
}

std::int64_t WinToast::showToast(const WinToastTemplate& toast, IWinToastHandler* handler, WinToastError* error)
{
    std::unique_ptr<IWinToastHandler> owned(handler);
    if (!initialized) {
        setError(error, NotInitialized);
        return -1;
    }
    if (!owned) {
        setError(error, InvalidHandler);
        return -1;
    }
    const std::string summary = toUtf8(toast.textField(WinToastTemplate::FirstLine));
    std::string body = toast.type() == WinToastTemplate::Text02 ? toUtf8(toast.textField(WinToastTemplate::SecondLine)) : "";
    if (serverHasCapability("body-markup")) {
        gchar* escaped = g_markup_escape_text(body.c_str(), -1);
        body = escaped;
        g_free(escaped);
    }
    static std::int64_t nextId = 0;
    const std::int64_t id = nextId++;
    NotifyNotification* notification = notify_notification_new(summary.c_str(), body.c_str(), nullptr);
    notify_notification_set_timeout(notification, timeoutOf(toast));
    notify_notification_set_hint_string(notification, "desktop-entry", toUtf8(appUserModelId).c_str());
    if (serverHasCapability("actions"))
        notify_notification_add_action(notification, "default", "Open", onActivated, GINT_TO_POINTER(id), nullptr);
    g_signal_connect(notification, "closed", G_CALLBACK(onClosed), GINT_TO_POINTER(id));

    GError* showError = nullptr;
    if (!notify_notification_show(notification, &showError)) {
        g_clear_error(&showError);
        g_object_unref(notification);
        setError(error, NotDisplayed);
        return -1;
    }
    shownToasts().emplace(id, ShownToast{notification, std::move(owned), false});
    setError(error, NoError);
    return id;
}

bool WinToast::hideToast(std::int64_t id)
{
    const auto found = shownToasts().find(id);
    return found != shownToasts().end() && notify_notification_close(found->second.notification, nullptr);
}

} // namespace WinToastLib
