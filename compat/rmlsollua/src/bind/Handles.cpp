/*
 * Gives scripts one Lua handle per element, cached by element address in a registry table with
 * weak values, so pushing the same element twice yields the same handle and new handles are made
 * only by PushElement. PushExistingHandle only looks a handle up, while PushElement makes one when
 * none is cached and tells ListenerAnchors about it. Contexts are pushed as plain pointers, and
 * IsLiveContext checks them against the library's current contexts.
 */
#include "bind/Handles.h"

#include <RmlUi/Core/Core.h>

#include "plugin/ListenerAnchors.h"

namespace Rml::SolLua {

namespace {

// Only the address of this char matters: it is the registry key of the handles table, and its
// value is never read.
char element_handles_key;

} // namespace

// The lookup uses rawget so that no metamethod runs. A non-table value under the key is replaced,
// and weak_mode applies only when the table is first made. A later call with another mode keeps
// the first mode. The stack grows by exactly one value.
void PushRegistryTable(lua_State* L, const char& key, const char* weak_mode)
{
    lua_pushlightuserdata(L, const_cast<char*>(&key));
    lua_rawget(L, LUA_REGISTRYINDEX);
    if (lua_istable(L, -1))
        return;
    lua_pop(L, 1);
    lua_newtable(L);
    if (weak_mode) {
        lua_createtable(L, 0, 1);
        lua_pushstring(L, weak_mode);
        lua_setfield(L, -2, "__mode");
        lua_setmetatable(L, -2);
    }
    // The table is copied so that rawset consumes the key and the copy, leaving the new table on
    // top as on the found path.
    lua_pushlightuserdata(L, const_cast<char*>(&key));
    lua_pushvalue(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

// Weak values, so that the table never keeps a handle (and with it an element) alive.
void PushHandles(lua_State* L)
{
    PushRegistryTable(L, element_handles_key, "v");
}

bool PushExistingHandle(lua_State* L, const Element* element)
{
    PushHandles(L);
    lua_pushlightuserdata(L, const_cast<Element*>(element));
    lua_rawget(L, -2);
    // Drops the handles table, leaving the handle; a nil result is popped below, so a miss leaves
    // the stack unchanged.
    lua_remove(L, -2);
    if (!lua_isnil(L, -1))
        return true;
    lua_pop(L, 1);
    return false;
}

void PushElement(lua_State* L, ElementPtr element)
{
    if (!element) {
        lua_pushnil(L);
        return;
    }
    // Room for the handles table, the key, the looked-up or new handle and its copy for rawset.
    sol::detail::ensure_stack(L, 4);
    PushHandles(L);
    const int handles = lua_gettop(L);
    void* key = element.get();
    lua_pushlightuserdata(L, key);
    lua_rawget(L, handles);
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
        // Documents get the DocumentHandle usertype so that scripts see document methods on them.
        if (dynamic_cast<ElementDocument*>(element.get()))
            sol::detail::push_owned<DocumentHandle>(L, std::move(element));
        else
            sol::detail::push_owned<ElementHandle>(L, std::move(element));
        lua_pushlightuserdata(L, key);
        lua_pushvalue(L, -2);
        lua_rawset(L, handles);
        // Runs while the new handle is on top, so that listener values of its subtree outside any
        // open document are anchored in it from the start.
        ListenerAnchors::OnNewHandle(L, static_cast<Element*>(key), -1);
    }
    // Removes the handles table below the handle, for a net push of one value.
    lua_remove(L, handles);
}

void PushElement(lua_State* L, Element* element)
{
    // lock() is null for an element that no ElementPtr owns, so nil is pushed for it as for a null
    // pointer.
    PushElement(L, element ? element->weak_from_this().lock() : nullptr);
}

sol::object ElementObject(lua_State* L, Element* element)
{
    // The sol::object takes its own reference to the value at -1 before the guard restores the
    // stack top.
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
    // A linear scan over every context, repeated on each check.
    for (int i = 0; i < GetNumContexts(); ++i)
        if (GetContext(i) == context)
            return true;
    return false;
}

} // namespace Rml::SolLua
