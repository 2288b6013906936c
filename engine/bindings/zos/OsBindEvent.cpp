#include "OsBindEvent.h"

#include <string>

#include "EventHandlerMgr_Lua.h"
#include "platform/GlobalEventMgr.h"

namespace {

using Attachment = EventHandlerMgr_Lua::Attachment;

Attachment eventAttachment(EventType::Enum type)
{
    return {Attachment::Kind::event, static_cast<std::uint32_t>(type)};
}

std::string register_event(const EventType::Enum& type, sol::object self, sol::protected_function fn)
{
    EventHandlerMgr_Lua* registry = EventHandlerMgr_Lua::instance();
    const std::string id = registry->add_handler(std::move(self), std::move(fn));
    GlobalEventMgr::instance()->addHandler(type, registry->get_handler(id).get());
    registry->set_attachment(id, eventAttachment(type));
    return id;
}

bool unregister_event(const EventType::Enum& type, const std::string& id)
{
    EventHandlerMgr_Lua* registry = EventHandlerMgr_Lua::instance();
    // An id registered under another type, for a hotkey or for a request is refused: erasing
    // it would free a handler that another list still holds.
    if (!registry->attached_at(id, eventAttachment(type)))
        return false;
    const auto handler = registry->get_handler(id);
    GlobalEventMgr::instance()->removeHandler(type, handler.get());
    return registry->remove_handler(id);
}

} // namespace

void os_bind_event(sol::state_view& state, sol::table& zos)
{
    sol::table event = state.create_table();
    zos.set("event", event);
    event.new_enum("EventType", {std::pair<std::string_view, EventType::Enum>{"Axis", EventType::Axis},
                                 {"Char", EventType::Char},
                                 {"Exit", EventType::Exit},
                                 {"Gamepad", EventType::Gamepad},
                                 {"Key", EventType::Key},
                                 {"Mouse", EventType::Mouse},
                                 {"Size", EventType::Size},
                                 {"Window", EventType::Window},
                                 {"Suspend", EventType::Suspend},
                                 {"DropFile", EventType::DropFile},
                                 {"Hotkey", EventType::Hotkey},
                                 {"Clipboard", EventType::Clipboard}});
    event.set_function("EventTypeToString", [](EventType::Enum type) { return eventTypeToString(type); });
    event.new_usertype<EventBase>("EventBase", "type", &EventBase::type);
    event.new_usertype<AxisEvent>("AxisEvent", sol::base_classes, sol::bases<EventBase>());
    event.new_usertype<MouseEvent>("MouseEvent", sol::base_classes, sol::bases<EventBase>());
    event.new_usertype<KeyEvent>("KeyEvent", sol::base_classes, sol::bases<EventBase>());
    event.new_usertype<SizeEvent>("SizeEvent", sol::base_classes, sol::bases<EventBase>());
    event.set_function("register_event", &register_event);
    event.set_function("unregister_event", &unregister_event);
    event.new_usertype<GlobalHotkeyEvent>("GlobalHotkeyEvent", "id", &GlobalHotkeyEvent::id, sol::base_classes,
                                          sol::bases<EventBase>());
    event.new_usertype<ClipboardEvent>("ClipboardEvent", sol::base_classes, sol::bases<EventBase>());
}
