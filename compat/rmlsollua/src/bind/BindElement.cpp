// Elements and their inline style.
#include <optional>
#include <string>

#include "bind/Bind.h"
#include "bind/Handles.h"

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
