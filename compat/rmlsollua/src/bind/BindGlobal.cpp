// The global zui and the enumerations it hands out.
#include <string>

#include <RmlUi/Core/Core.h>
#include <RmlUi/Core/FontEngine.h>
#include <RmlUi/Core/Input.h>

#include "bind/Bind.h"
#include "bind/Handles.h"

namespace Rml::SolLua {

namespace {

// zui is a type table without objects: its members are reached with a dot.
struct Global {};

// The weight is cast to Style::FontWeight unchecked; scripts are expected to pass values from
// zui.font_weight.
bool LoadFontFace(const std::string& file, bool fallback, int weight)
{
    return Rml::LoadFontFace(file, fallback, static_cast<Style::FontWeight>(weight));
}

// The returned event id is handed to Lua as a plain int.
int RegisterEventType(const std::string& type, bool interruptible, bool bubbles, int default_action_phase)
{
    return int(Rml::RegisterEventType(type, interruptible, bubbles, static_cast<DefaultActionPhase>(default_action_phase)));
}

// Makes the four enumeration globals that zui's properties below return, two from the input name
// tables and two listed here.
void BindEnumerations(sol::state_view lua)
{
    using Entry = std::pair<std::string_view, int>;
    lua.globals().new_enum("RmlKeyIdentifier", Input::GetKeyIdentifierNames());
    lua.globals().new_enum("RmlKeyModifier", Input::GetKeyModifierNames());
    lua.new_enum("RmlFontWeight", {Entry{"Auto", int(Style::FontWeight::Auto)},
                                   {"Normal", int(Style::FontWeight::Normal)},
                                   {"Bold", int(Style::FontWeight::Bold)}});
    lua.new_enum("RmlDefaultActionPhase", {Entry{"None", int(DefaultActionPhase::None)},
                                           {"Target", int(DefaultActionPhase::Target)},
                                           {"TargetAndBubble", int(DefaultActionPhase::TargetAndBubble)}});
}

} // namespace

void BindGlobal(sol::state_view lua)
{
    BindEnumerations(lua);

    // The enumeration properties read the globals anew, so a script that replaces one sees its own.
    auto global_table = [L = lua.lua_state()](const char* name) {
        // name is a string literal, so the captured pointer stays valid for as long as the
        // property exists. A script that sets the global to nil gets nil from the property.
        return [L, name] { return sol::state_view(L).globals().get<sol::object>(name); };
    };
    // With no constructor, zui is used only as a table: zui.GetContext("main"), not an instance
    // method call.
    lua.new_usertype<Global>("zui", sol::no_constructor,
        "CreateContext", [](const std::string& name, const Vector2i& dimensions, sol::this_state L) {
            // A failed creation gives null, which ContextObject turns into nil.
            return ContextObject(L, CreateContext(name, dimensions));
        },
        "LoadFontFace", sol::overload(
            [](const std::string& file) { return LoadFontFace(file, false, int(Style::FontWeight::Auto)); },
            [](const std::string& file, bool fallback) { return LoadFontFace(file, fallback, int(Style::FontWeight::Auto)); },
            &LoadFontFace),
        "GetContext", [](const std::string& name, sol::this_state L) { return ContextObject(L, GetContext(name)); },
        "RegisterEventType", sol::overload(
            [](const std::string& type, bool interruptible, bool bubbles) {
                // The three-argument form uses DefaultActionPhase::None; the four-argument form
                // takes the phase as a number.
                return RegisterEventType(type, interruptible, bubbles, int(DefaultActionPhase::None));
            },
            &RegisterEventType),
        "version", sol::readonly_property([] { return GetVersion(); }),
        "key_identifier", sol::readonly_property(global_table("RmlKeyIdentifier")),
        "key_modifier", sol::readonly_property(global_table("RmlKeyModifier")),
        "font_weight", sol::readonly_property(global_table("RmlFontWeight")),
        "default_action_phase", sol::readonly_property(global_table("RmlDefaultActionPhase")));
}

} // namespace Rml::SolLua
