#pragma once
// System-wide hotkeys: the registration with the system (a platform's part) and, per hotkey
// id, the handlers that a press of the hotkey reaches. The lists hold handlers they do not own.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "EventHandlerBase.h"
#include "Hotkey.h"

class OsWindow;

class GlobalHotkeyMgr_Base {
public:
    virtual ~GlobalHotkeyMgr_Base() = default;

    virtual bool registerHotkey(OsWindow* window, const Hotkey& hotkey);
    virtual bool unregisterHotkey(OsWindow* window, const Hotkey& hotkey);
    virtual void dispatch(GlobalHotkeyEvent* event);

    // No test for duplicates: a handler added twice is called twice.
    void addHandler(const Hotkey& hotkey, EventHandlerBase* handler);
    // Removes every occurrence; anything not registered is no error.
    void removeHandler(const Hotkey& hotkey, EventHandlerBase* handler);

private:
    std::unordered_map<std::uint32_t, std::vector<EventHandlerBase*>> handlers;
};
