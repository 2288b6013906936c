// Events, reachable only while their dispatch runs the handler that received them.
#include <string>

#include <RmlUi/Core/Event.h>

#include "bind/Bind.h"
#include "bind/Handles.h"

namespace Rml::SolLua {

namespace {

// INT and FLOAT both become Lua numbers; strings are pushed with their length, so embedded zero
// bytes survive.
void PushVariant(lua_State* L, const Variant& value)
{
    switch (value.GetType()) {
    case Variant::BOOL: lua_pushboolean(L, value.Get<bool>()); break;
    case Variant::INT: lua_pushnumber(L, value.Get<int>()); break;
    case Variant::FLOAT: lua_pushnumber(L, value.Get<float>()); break;
    case Variant::STRING: {
        const String text = value.Get<String>();
        lua_pushlstring(L, text.data(), text.size());
        break;
    }
    // The only pointer parameter is "drag_element".
    case Variant::VOIDPTR: PushElement(L, static_cast<Element*>(value.Get<void*>())); break;
    case Variant::NONE: lua_pushnil(L); break;
    }
}

// A fresh table on every read, so scripts may change it freely.
sol::object Parameters(EventHandle& self, sol::this_state L)
{
    // Once the handler has returned the handle's event is null and scripts get nil.
    if (!self.event)
        return sol::object(sol::lua_nil);
    sol::detail::stack_guard guard(L);
    // Room for the table, a key and a value.
    sol::detail::ensure_stack(L, 4);
    lua_newtable(L);
    for (const auto& [name, value] : self.event->GetParameters()) {
        lua_pushlstring(L, name.data(), name.size());
        PushVariant(L, value);
        // The table sits below the key and value at -3; rawset skips metamethods and pops both.
        lua_rawset(L, -3);
    }
    // The returned object keeps its own reference to the table, so the guard may pop it.
    return sol::object(L, -1);
}

} // namespace

void BindEvent(sol::state_view lua)
{
    // Every member checks self.event first, so a handle kept after its handler returned reads an
    // empty type, nil elements and phase None, and its stop calls do nothing.
    HiddenTypes(lua).new_usertype<EventHandle>("Event", sol::no_constructor,
        "parameters", sol::readonly_property(&Parameters),
        "type", sol::readonly_property([](EventHandle& self) { return self.event ? self.event->GetType() : String(); }),
        "target_element", sol::readonly_property([](EventHandle& self, sol::this_state L) {
            return ElementObject(L, self.event ? self.event->GetTargetElement() : nullptr);
        }),
        "current_element", sol::readonly_property([](EventHandle& self, sol::this_state L) {
            return ElementObject(L, self.event ? self.event->GetCurrentElement() : nullptr);
        }),
        "event_phase", sol::readonly_property([](EventHandle& self) {
            return self.event ? int(self.event->GetPhase()) : int(EventPhase::None);
        }),
        "StopPropagation", [](EventHandle& self) {
            if (self.event)
                self.event->StopPropagation();
        },
        "StopImmediatePropagation", [](EventHandle& self) {
            if (self.event)
                self.event->StopImmediatePropagation();
        });
}

} // namespace Rml::SolLua
