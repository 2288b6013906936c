// Contexts. Scripts may keep a context past its destruction: every call checks it first.
#include <string>

#include "bind/Bind.h"
#include "bind/Handles.h"

namespace Rml::SolLua {

void BindContext(sol::state_view lua)
{
    HiddenTypes(lua).new_usertype<Context>("Context", sol::no_constructor,
        "LoadDocument", [](Context& self, const std::string& path, sol::this_state L) {
            return ElementObject(L, IsLiveContext(&self) ? self.LoadDocument(path) : nullptr);
        },
        "name", sol::readonly_property([](Context& self) {
            return IsLiveContext(&self) ? self.GetName() : std::string();
        }));
}

} // namespace Rml::SolLua
