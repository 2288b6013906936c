// Elements and their inline style.
#include <optional>
#include <string>
#include <vector>

#include "bind/Bind.h"
#include "bind/Handles.h"
#include "plugin/ListenerAnchors.h"
#include "plugin/SolLuaEventListener.h"

namespace Rml::SolLua {

namespace {

// Reads only a property set on the element itself, not an inherited or computed one; when none is
// set the result is an empty string.
std::string StyleValue(StyleProxy& self, const std::string& name)
{
    const Property* property = self.element->GetLocalProperty(name);
    return property ? property->ToString() : std::string();
}

void SetStyleValue(StyleProxy& self, const std::string& name, const std::string& value)
{
    // The value string is passed through unchecked, as a style sheet would give it.
    self.element->SetProperty(name, value);
}

// Every move of an element re-anchors its listeners' Lua values (see ListenerAnchors).
template <typename Move>
auto MoveElement(lua_State* L, Element* element, const Move& move)
{
    // Every change to the tree happens between BeforeMove and AfterMove for the moved element, and
    // its result is returned unchanged.
    ListenerAnchors::BeforeMove(L, element);
    auto result = move();
    ListenerAnchors::AfterMove(L, element);
    return result;
}

sol::object AppendChild(ElementHandle& self, ElementHandle& child, sol::this_state L)
{
    // The handle's shared pointer is handed over, so the element stays owned by both the handle
    // and its new parent.
    Element* added = MoveElement(L, child.element.get(), [&] { return self.element->AppendChild(child.element); });
    return ElementObject(L, added);
}

// Before adjacent, a child of this element; at the end without it.
sol::object InsertBefore(ElementHandle& self, ElementHandle& child, ElementHandle* adjacent, sol::this_state L)
{
    // A nil adjacent becomes nullptr, which puts the child at the end.
    Element* before = adjacent ? adjacent->element.get() : nullptr;
    Element* added = MoveElement(L, child.element.get(), [&] { return self.element->InsertBefore(child.element, before); });
    return ElementObject(L, added);
}

bool RemoveChild(ElementHandle& self, ElementHandle& child, sol::this_state L)
{
    // True only when RemoveChild returned the element, meaning it was a child of self.
    return MoveElement(L, child.element.get(), [&] { return self.element->RemoveChild(child.element.get()); }) != nullptr;
}

// The children that the new content replaces leave the tree as moves do.
void SetInnerRml(ElementHandle& self, const std::string& rml, sol::this_state L)
{
    // Shared pointers keep the old children alive from SetInnerRML until AfterMove. They are
    // gathered first because SetInnerRML changes the child list.
    std::vector<ElementPtr> replaced;
    for (int i = 0; i < self.element->GetNumChildren(); ++i)
        replaced.push_back(self.element->GetChild(i)->shared_from_this());
    for (const ElementPtr& child : replaced)
        ListenerAnchors::BeforeMove(L, child.get());
    self.element->SetInnerRML(rml);
    for (const ElementPtr& child : replaced)
        ListenerAnchors::AfterMove(L, child.get());
}

// The signature shown in argument errors raised by AddEventListener.
constexpr const char* kAddEventListenerSignature =
    "void(Element&, const std::string&, function|string, self|boolean, boolean)";

// nil and a missing value count as false; anything else but a boolean is refused.
bool CaptureFlag(lua_State* L, int index, const std::optional<sol::object>& value)
{
    if (!value)
        return false;
    // index is the argument's position in the Lua call, counting the element as argument 1.
    if (value->get_type() != sol::type::boolean)
        sol::detail::throw_argument_error(L, index, index, {"boolean", nullptr}, kAddEventListenerSignature);
    return value->as<bool>();
}

// (type, fn, self [, capture]) calls fn(self, element, event, document); (type, fn [, capture])
// calls fn(element, event, document), a boolean third argument being the capture flag; and
// (type, code [, capture]) compiles code as an inline listener.
void AddEventListener(ElementHandle& self, const std::string& type, const sol::object& listener,
                      const std::optional<sol::object>& third, const std::optional<sol::object>& fourth, sol::this_state L)
{
    // An empty type, or a plugin that is not active, ignores the call without an error.
    if (type.empty() || !SolLuaPlugin::Get().IsActive())
        return;
    if (listener.get_type() == sol::type::string) {
        // For a code string the capture flag comes from the third value, which is argument 4 of
        // the Lua call.
        const bool capture = CaptureFlag(L, 4, third);
        self.element->AddEventListener(type, new SolLuaEventListener(L, listener.as<std::string>(), self.element.get()), capture);
        return;
    }
    if (!listener.is<sol::protected_function>())
        sol::detail::throw_argument_error(L, 3, 3, {"function", nullptr}, kAddEventListenerSignature);
    // (type, fn, true) sets capture with no self; (type, fn, obj, true) makes obj the self and
    // reads capture from argument 5.
    const bool third_is_capture = third && third->get_type() == sol::type::boolean;
    const bool capture = third_is_capture ? third->as<bool>() : CaptureFlag(L, 5, fourth);
    // The function and self are pushed so the listener can be given their stack indices; the guard
    // restores the stack when this function returns.
    sol::detail::stack_guard guard(L);
    sol::detail::ensure_stack(L, 2);
    listener.push(L);
    const int function = lua_gettop(L);
    // 0 stands for no self, so the handler is called without one.
    int handler_self = 0;
    if (third && !third_is_capture) {
        third->push(L);
        handler_self = lua_gettop(L);
    }
    self.element->AddEventListener(type, new SolLuaEventListener(L, function, handler_self, self.element.get()), capture);
}

} // namespace

void BindElement(sol::state_view lua)
{
    sol::table types = HiddenTypes(lua);
    // style.name reads and style.name = value writes the element's inline properties.
    types.new_usertype<StyleProxy>("ElementStyleProxy", sol::no_constructor,
        sol::meta_function::index, &StyleValue,
        sol::meta_function::new_index, &SetStyleValue);

    types.new_usertype<ElementHandle>("Element", sol::no_constructor,
        "GetElementById", [](ElementHandle& self, const std::string& id, sol::this_state L) {
            return ElementObject(L, self.element->GetElementById(id));
        },
        "AddEventListener", &AddEventListener,
        "SetPseudoClass", [](ElementHandle& self, const std::string& name, bool activate) {
            self.element->SetPseudoClass(name, activate);
        },
        "SetClass", [](ElementHandle& self, const std::string& name, bool activate) {
            self.element->SetClass(name, activate);
        },
        "SetAttribute", [](ElementHandle& self, const std::string& name, const std::string& value) {
            self.element->SetAttribute(name, value);
        },
        "ScrollIntoView", [](ElementHandle& self, std::optional<bool> align_with_top) {
            // With no argument the element is aligned with the top.
            self.element->ScrollIntoView(align_with_top.value_or(true));
        },
        "Clone", [](ElementHandle& self, sol::this_state L) {
            // The clone is pushed, wrapped as an object that keeps its own reference, and the
            // guard then pops it from the stack.
            sol::detail::stack_guard guard(L);
            PushElement(L, self.element->Clone());
            return sol::object(L, -1);
        },
        "AppendChild", &AppendChild,
        "InsertBefore", &InsertBefore,
        "RemoveChild", &RemoveChild,
        "inner_rml", sol::property([](ElementHandle& self) { return self.element->GetInnerRML(); }, &SetInnerRml),
        "style", sol::readonly_property([](ElementHandle& self) { return StyleProxy{self.element}; }),
        "parent_node", sol::readonly_property([](ElementHandle& self, sol::this_state L) {
            return ElementObject(L, self.element->GetParentNode());
        }),
        "owner_document", sol::readonly_property([](ElementHandle& self, sol::this_state L) {
            return ElementObject(L, self.element->GetOwnerDocument());
        }),
        "id", sol::property(
            [](ElementHandle& self) { return self.element->GetId(); },
            [](ElementHandle& self, const std::string& id) { self.element->SetId(id); }),
        "class_name", sol::property(
            [](ElementHandle& self) { return self.element->GetClassNames(); },
            [](ElementHandle& self, const std::string& names) { self.element->SetClassNames(names); }),
        "tag_name", sol::readonly_property([](ElementHandle& self) { return self.element->GetTagName(); }));
}

} // namespace Rml::SolLua
