#include "bind/Handles.h"

#include <RmlUi/Core/Core.h>

namespace Rml::SolLua {

namespace {

char element_handles_key;

// registry[key]: element address -> its handle, with weak values so that the table never keeps
// a handle (and with it an element) alive.
void PushHandleTable(lua_State* L)
{
    lua_pushlightuserdata(L, &element_handles_key);
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1))
        return;
    lua_pop(L, 1);
    lua_newtable(L);
    lua_createtable(L, 0, 1);
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_pushlightuserdata(L, &element_handles_key);
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

} // namespace

void PushElement(lua_State* L, ElementPtr element)
{
    if (!element) {
        lua_pushnil(L);
        return;
    }
    sol::detail::ensure_stack(L, 4);
    PushHandleTable(L);
    const int handles = lua_gettop(L);
    void* key = element.get();
    lua_pushlightuserdata(L, key);
    lua_rawget(L, handles);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        if (dynamic_cast<ElementDocument*>(element.get()))
            sol::detail::push_owned<DocumentHandle>(L, std::move(element));
        else
            sol::detail::push_owned<ElementHandle>(L, std::move(element));
        lua_pushlightuserdata(L, key);
        lua_pushvalue(L, -2);
        lua_rawset(L, handles);
    }
    lua_remove(L, handles);
}

void PushElement(lua_State* L, Element* element)
{
    PushElement(L, element ? element->weak_from_this().lock() : nullptr);
}

sol::object ElementObject(lua_State* L, Element* element)
{
    sol::detail::stack_guard guard(L);
    PushElement(L, element);
    return sol::object(L, -1);
}

sol::object ContextObject(lua_State* L, Context* context)
{
    if (!context)
        return sol::object(sol::lua_nil);
    return sol::make_object(L, context);
}

bool IsLiveContext(const Context* context)
{
    for (int i = 0; i < GetNumContexts(); ++i)
        if (GetContext(i) == context)
            return true;
    return false;
}

} // namespace Rml::SolLua
