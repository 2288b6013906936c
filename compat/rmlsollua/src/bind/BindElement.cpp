// Elements and their inline style.
#include <optional>
#include <string>

#include "bind/Bind.h"
#include "bind/Handles.h"
#include "plugin/SolLuaEventListener.h"

namespace Rml::SolLua {

namespace {

std::string StyleValue(StyleProxy& self, const std::string& name)
{
    const Property* property = self.element->GetLocalProperty(name);
    return property ? property->ToString() : std::string();
}

void SetStyleValue(StyleProxy& self, const std::string& name, const std::string& value)
{
    self.element->SetProperty(name, value);
}

sol::object AppendChild(ElementHandle& self, ElementHandle& child, sol::this_state L)
{
    return ElementObject(L, self.element->AppendChild(child.element));
}

bool RemoveChild(ElementHandle& self, ElementHandle& child)
{
    return self.element->RemoveChild(child.element.get()) != nullptr;
}

constexpr const char* kAddEventListenerSignature =
    "void(Element&, const std::string&, function|string, self|boolean, boolean)";

// nil and a missing value count as false; anything else but a boolean is refused.
bool CaptureFlag(lua_State* L, int index, const std::optional<sol::object>& value)
{
    if (!value)
        return false;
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
    if (type.empty() || !SolLuaPlugin::Get().IsActive())
        return;
    if (listener.get_type() == sol::type::string) {
        const bool capture = CaptureFlag(L, 4, third);
        self.element->AddEventListener(type, new SolLuaEventListener(L, listener.as<std::string>(), self.element.get()), capture);
        return;
    }
    if (!listener.is<sol::protected_function>())
        sol::detail::throw_argument_error(L, 3, 3, {"function", nullptr}, kAddEventListenerSignature);
    const bool third_is_capture = third && third->get_type() == sol::type::boolean;
    const sol::object handler_self = third && !third_is_capture ? *third : sol::object();
    const bool capture = third_is_capture ? third->as<bool>() : CaptureFlag(L, 5, fourth);
    self.element->AddEventListener(
        type, new SolLuaEventListener(listener.as<sol::protected_function>(), handler_self, self.element.get()), capture);
}

} // namespace

void BindElement(sol::state_view lua)
{
    sol::table types = HiddenTypes(lua);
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
            self.element->ScrollIntoView(align_with_top.value_or(true));
        },
        "Clone", [](ElementHandle& self, sol::this_state L) {
            sol::detail::stack_guard guard(L);
            PushElement(L, self.element->Clone());
            return sol::object(L, -1);
        },
        "AppendChild", &AppendChild,
        "RemoveChild", &RemoveChild,
        "inner_rml", sol::property(
            [](ElementHandle& self) { return self.element->GetInnerRML(); },
            [](ElementHandle& self, const std::string& rml) { self.element->SetInnerRML(rml); }),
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
