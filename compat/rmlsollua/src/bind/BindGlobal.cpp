// The global zui and the enumerations it hands out.
#include <string>

#include <RmlUi/Core/Core.h>
#include <RmlUi/Core/FontEngine.h>

#include "bind/Bind.h"
#include "bind/Handles.h"

namespace Rml::SolLua {

namespace {

// zui is a type table without objects: its members are reached with a dot.
struct Global {};

bool LoadFontFace(const std::string& file, bool fallback, int weight)
{
    return Rml::LoadFontFace(file, fallback, static_cast<Style::FontWeight>(weight));
}

} // namespace

void BindGlobal(sol::state_view lua)
{
    lua.new_enum("RmlFontWeight", {std::pair<std::string_view, int>{"Auto", int(Style::FontWeight::Auto)},
                                   {"Normal", int(Style::FontWeight::Normal)},
                                   {"Bold", int(Style::FontWeight::Bold)}});

    // The enumeration properties read the globals anew, so a script that replaces one sees its own.
    auto global_table = [L = lua.lua_state()](const char* name) {
        return [L, name] { return sol::state_view(L).globals().get<sol::object>(name); };
    };
    lua.new_usertype<Global>("zui", sol::no_constructor,
        "CreateContext", [](const std::string& name, const Vector2i& dimensions, sol::this_state L) {
            return ContextObject(L, CreateContext(name, dimensions));
        },
        "LoadFontFace", sol::overload(
            [](const std::string& file) { return LoadFontFace(file, false, int(Style::FontWeight::Auto)); },
            [](const std::string& file, bool fallback) { return LoadFontFace(file, fallback, int(Style::FontWeight::Auto)); },
            &LoadFontFace),
        "GetContext", [](const std::string& name, sol::this_state L) { return ContextObject(L, GetContext(name)); },
        "version", sol::readonly_property([] { return GetVersion(); }),
        "font_weight", sol::readonly_property(global_table("RmlFontWeight")));
}

} // namespace Rml::SolLua
