#pragma once
// The operating-system services the engine and the scripts use beyond windows and input. The
// defaults do nothing or answer a neutral value; a platform overrides what it offers.
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>
#include <windows.h>

struct OsVersion {
    std::uint32_t build = 0;
    std::uint32_t minor = 0;
    std::uint32_t major = 0;
};

struct CaretPosInfo {
    std::int32_t x = -1;
    std::int32_t y = -1;
    std::int32_t width = 0;
    std::int32_t height = 0;
};

class OsPlatform_base {
public:
    virtual ~OsPlatform_base() = default;
    virtual OsVersion getOsVersion() { return {}; }
    virtual std::string getOsName() { return "Unknown"; }
    virtual std::string getOsInfo();
    virtual std::string getOsInfoWithBuild();
    virtual void openUrl(const std::string& /*url*/) {}
    virtual HWND getForegroundWindow() { return nullptr; }
    virtual std::int32_t getTaskbarHeight() { return 0; }
    virtual CaretPosInfo getCaretPosInfo() { return {}; }
    virtual std::string getExePath() { return {}; }
    virtual bool registerStartup() { return false; }
    virtual bool unregisterStartup() { return false; }
    virtual bool requestAdminPermission() { return false; }
    virtual void recordPrevFocusWindow() {}
    virtual void restorePrevFocusWindow() {}
    virtual void enableHooks();
    virtual void disableHooks();
    virtual void registerRawInput() {}
    virtual void unregisterRawInput() {}
    virtual void installKeyboardHook() {}
    virtual void removeKeyboardHook() {}
    virtual void installMouseHook() {}
    virtual void removeMouseHook() {}
    virtual void installWndProcHook() {}
    virtual void removeWndProcHook() {}
    virtual void showToast(const nlohmann::json& /*options*/) {}
    virtual std::int32_t getSystemLanguage() { return 0; }
};
