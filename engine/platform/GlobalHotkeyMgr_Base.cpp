#include "GlobalHotkeyMgr_Base.h"

#include <algorithm>

#include "HandlerDispatch.h"

bool GlobalHotkeyMgr_Base::registerHotkey(OsWindow* /*window*/, const Hotkey& /*hotkey*/)
{
    return false;
}

bool GlobalHotkeyMgr_Base::unregisterHotkey(OsWindow* /*window*/, const Hotkey& /*hotkey*/)
{
    return false;
}

void GlobalHotkeyMgr_Base::dispatch(GlobalHotkeyEvent* event)
{
    const auto it = handlers.find(event->id);
    if (it != handlers.end())
        dispatchToHandlers(it->second, event);
}

void GlobalHotkeyMgr_Base::addHandler(const Hotkey& hotkey, EventHandlerBase* handler)
{
    handlers[hotkey.id].push_back(handler);
}

void GlobalHotkeyMgr_Base::removeHandler(const Hotkey& hotkey, EventHandlerBase* handler)
{
    std::erase(handlers[hotkey.id], handler);
}
