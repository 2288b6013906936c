#pragma once
// Toast kit: two-line desktop notifications through the freedesktop notification service
// (libnotify on the session bus), with their outcome reported to a handler.
//
// - Compatible: a session bus is configured (none is ever started for us).
// - The application user model id goes out as the "desktop-entry" hint.
// - Expiration (ms) is how long the toast stays; the duration caps it (short 7 s, long 25 s);
//   with neither the server decides.
// - Outcomes arrive inside GLib's default main context, which joins the message pump of the
//   thread that initialised the kit (WaitMessage, PeekMessageW):
//   expired -> toastDismissed(TimedOut), closed by the user -> toastDismissed(UserCanceled),
//   closed by hideToast -> toastDismissed(ApplicationHidden), the toast clicked ->
//   toastActivated(). Servers without actions never report a click.
// Not offered: images, buttons, inline replies, audio, scenarios.
#include <cstdint>
#include <string>

namespace WinToastLib {

class IWinToastHandler {
public:
    enum WinToastDismissalReason {
        UserCanceled = 0,
        ApplicationHidden = 1,
        TimedOut = 2,
    };
    virtual ~IWinToastHandler() = default;
    virtual void toastActivated() const = 0;
    virtual void toastActivated(int actionIndex) const = 0;
    virtual void toastActivated(std::wstring response) const = 0;
    virtual void toastDismissed(WinToastDismissalReason state) const = 0;
    virtual void toastFailed() const = 0;
};

class WinToastTemplate {
public:
    enum WinToastTemplateType {
        Text01 = 4, // one text line
        Text02 = 5, // two lines, the first emphasised
    };
    enum TextField {
        FirstLine = 0,
        SecondLine = 1,
    };
    enum Duration {
        System = 0,
        Short = 1,
        Long = 2,
    };

    explicit WinToastTemplate(WinToastTemplateType type = Text02);

    void setTextField(const std::wstring& text, TextField field);
    void setExpiration(std::int64_t millisecondsFromNow);
    void setDuration(Duration duration);

    const std::wstring& textField(TextField field) const;
    std::int64_t expiration() const { return expirationMs; }
    Duration duration() const { return displayDuration; }
    WinToastTemplateType type() const { return templateType; }

private:
    WinToastTemplateType templateType;
    std::wstring lines[2];
    std::int64_t expirationMs = 0;
    Duration displayDuration = System;
};

class WinToast {
public:
    enum WinToastError {
        NoError = 0,
        NotInitialized,
        SystemNotSupported,
        InvalidAppUserModelID,
        InvalidParameters,
        InvalidHandler,
        NotDisplayed,
        UnknownError,
    };

    static WinToast* instance();
    static bool isCompatible();
    static std::wstring strerror(WinToastError error);

    void setAppName(const std::wstring& name);
    void setAppUserModelId(const std::wstring& id);
    bool initialize(WinToastError* error = nullptr);
    bool isInitialized() const { return initialized; }

    // Takes ownership of the handler. Returns the toast's id, or -1 with *error set.
    std::int64_t showToast(const WinToastTemplate& toast, IWinToastHandler* handler,
                           WinToastError* error = nullptr);
    // Closes a shown toast; its handler hears ApplicationHidden.
    bool hideToast(std::int64_t id);

private:
    WinToast() = default;

    std::wstring appName;
    std::wstring appUserModelId;
    bool initialized = false;
};

} // namespace WinToastLib
