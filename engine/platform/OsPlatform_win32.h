/*
 * Declares the Windows implementation of the platform interface: the OsPlatform_base services
 * listed here are overridden, and inheriting MgrSingleton gives one shared instance that other
 * code reaches through OsPlatform_win32::instance(), as the tray menu does for opening pages,
 * launch-at-logon and raw input. The private members keep per-instance state that outlives a
 * single call.
 */
#pragma once
// The platform services on top of the Windows API subset (compat/win32 on Linux/X11).
#include <windows.h>

#include "core/MgrSingleton.h"
#include "platform/OsPlatform_base.h"

class OsPlatform_win32 : public OsPlatform_base, public MgrSingleton<OsPlatform_win32> {
public:
    OsPlatform_win32();

    OsVersion getOsVersion() override;
    std::string getOsName() override;
    void openUrl(const std::string& url) override;
    HWND getForegroundWindow() override;
    std::int32_t getTaskbarHeight() override;
    CaretPosInfo getCaretPosInfo() override;
    std::string getExePath() override;
    bool registerStartup() override;
    bool unregisterStartup() override;
    bool requestAdminPermission() override;
    void recordPrevFocusWindow() override;
    void restorePrevFocusWindow() override;
    void registerRawInput() override;
    void unregisterRawInput() override;
    void installKeyboardHook() override;
    void removeKeyboardHook() override;
    void installMouseHook() override;
    void removeMouseHook() override;
    void installWndProcHook() override;
    void removeWndProcHook() override;
    void showToast(const nlohmann::json& options) override;
    std::int32_t getSystemLanguage() override;

private:
    void loadFuncs();
    void createRawInputWindow();

    // All three flags start false and all handles and pointers below start null, so a fresh
    // instance holds nothing.
    bool keyboardHooked = false;
    bool mouseHooked = false;
    bool wndProcHooked = false;
    HMODULE oleaccModule = nullptr;
    // A function pointer of its own declared type rather than a direct call.
    AccessibleObjectFromWindowFunction mAccessibleObjectFromWindow = nullptr;
    HWND prevFocusWindow = nullptr;
    HWND rawInputWindow = nullptr;
};
