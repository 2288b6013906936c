#pragma once
// What scripts hold of the UI library: one handle per element (documents have their own kind),
// contexts by address checked against the live ones, and events only while they are dispatched.
#include <RmlUi/Core/Context.h>
#include <RmlUi/Core/Element.h>
#include <RmlUi/Core/ElementDocument.h>
#include <sol/sol.hpp>

namespace Rml {
class Event;
}

namespace Rml::SolLua {

struct ElementHandle {
    explicit ElementHandle(ElementPtr element_) : element(std::move(element_)) {}
    ElementPtr element;
};

struct DocumentHandle : ElementHandle {
    using ElementHandle::ElementHandle;
    ElementDocument& Document() const { return static_cast<ElementDocument&>(*element); }
};

// The style of one element as a table of its inline properties.
struct StyleProxy {
    ElementPtr element;
};

// Valid only while its event is dispatched: the listener clears it afterwards.
struct EventHandle {
    Event* event = nullptr;
};

// The element's handle (a new one, or the one scripts already hold); nil for null or for an
// element that no ElementPtr owns.
void PushElement(lua_State* L, ElementPtr element);
void PushElement(lua_State* L, Element* element);
sol::object ElementObject(lua_State* L, Element* element);
// Pushes the handle scripts hold of element, or nothing (false) when there is none.
bool PushExistingHandle(lua_State* L, const Element* element);
// Pushes the table of every handle: element address -> handle, with weak values.
void PushHandles(lua_State* L);
// Pushes the table kept in the registry under the address of key, made on first use (with the
// weak mode "k", "v" or "kv" when one is given).
void PushRegistryTable(lua_State* L, const char& key, const char* weak_mode);

// Nil for null; scripts keep the address, which IsLiveContext checks before every use.
sol::object ContextObject(lua_State* L, Context* context);
bool IsLiveContext(const Context* context);

} // namespace Rml::SolLua
