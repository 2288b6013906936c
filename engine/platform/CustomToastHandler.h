#pragma once
// Receives a system toast's outcome from the toast kit and logs it; nothing goes back to the
// script that showed the toast.
#include <string>

#include <wintoast/WinToast.h>

class CustomToastHandler : public WinToastLib::IWinToastHandler {
public:
    ~CustomToastHandler() override = default;
    void toastActivated(std::wstring response) const override;
    void toastActivated(int actionIndex) const override;
    void toastActivated() const override;
    void toastDismissed(WinToastDismissalReason state) const override;
    void toastFailed() const override;
};
