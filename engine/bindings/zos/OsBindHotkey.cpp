#include "OsBindHotkey.h"

#include <string>

#include "EventHandlerMgr_Lua.h"
#include "core/EngineLogger.h"
#include "platform/GlobalHotkeyMgr_Win32.h"
#include "platform/Hotkey.h"
#include "platform/OsMgr.h"

namespace {

using Attachment = EventHandlerMgr_Lua::Attachment;

// GLFW's grave-accent key and Super flag, published as they are; nothing converts them.
struct RModify {};
struct RKey {};

Attachment hotkeyAttachment(const Hotkey& hotkey)
{
    return {Attachment::Kind::hotkey, hotkey.id};
}

std::string register_hotkey(const Hotkey& hotkey, sol::object self, sol::protected_function fn)
{
    EngineLogger::instance()->debug("[Engine] register_hotkey {}", hotkey.id);
    GlobalHotkeyMgr_Win32* hotkeys = GlobalHotkeyMgr_Win32::instance();
    if (!hotkeys->registerHotkey(OsMgr::instance()->getPrimaryWindow(), hotkey))
        return "";
    EventHandlerMgr_Lua* registry = EventHandlerMgr_Lua::instance();
    const std::string id = registry->add_handler(std::move(self), std::move(fn));
    hotkeys->addHandler(hotkey, registry->get_handler(id).get());
    registry->set_attachment(id, hotkeyAttachment(hotkey));
    return id;
}

bool unregister_hotkey(const Hotkey& hotkey, const std::string& id)
{
    GlobalHotkeyMgr_Win32* hotkeys = GlobalHotkeyMgr_Win32::instance();
    if (!hotkeys->unregisterHotkey(OsMgr::instance()->getPrimaryWindow(), hotkey))
        return false;
    EventHandlerMgr_Lua* registry = EventHandlerMgr_Lua::instance();
    // An id of another hotkey, an event or a request counts as unknown here: erasing it would
    // free a handler that another list still holds.
    if (!registry->attached_at(id, hotkeyAttachment(hotkey)))
        return false;
    const auto handler = registry->get_handler(id);
    hotkeys->removeHandler(hotkey, handler.get());
    return registry->remove_handler(id);
}

} // namespace

void os_bind_hotkey(sol::state_view& state, sol::table& zos)
{
    sol::table table = state.create_table();
    zos.set("hotkey", table);
    table.new_usertype<Hotkey>("Hotkey", sol::constructors<Hotkey(int, int)>(), "code", &Hotkey::code, "mods",
                               &Hotkey::mods, "id", &Hotkey::id);
    table.new_enum("HotkeyState", "Pressed", 0, "Released", 1);
    table.new_usertype<RModify>("RModify", sol::no_constructor, "ModSuper", sol::property([] { return 8; }));
    table.new_usertype<RKey>("RKey", sol::no_constructor, "GraveAccent", sol::property([] { return 96; }));
    table.set_function("register_hotkey", &register_hotkey);
    table.set_function("unregister_hotkey", &unregister_hotkey);
}
