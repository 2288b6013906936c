// Vector2i, the dimensions argument of zui.CreateContext.
#include <RmlUi/Core/Types.h>

#include "bind/Bind.h"

namespace Rml::SolLua {

void BindVector(sol::state_view lua)
{
    lua.new_usertype<Vector2i>("Vector2i", sol::constructors<Vector2i(), Vector2i(int, int)>(),
        "x", &Vector2i::x,
        "y", &Vector2i::y);
}

} // namespace Rml::SolLua
