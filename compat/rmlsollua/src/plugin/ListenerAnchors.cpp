#include "plugin/ListenerAnchors.h"

#include <unordered_map>
#include <vector>

#include <RmlUi/Core/ElementDocument.h>
#include <sol/sol.hpp>

#include "bind/Handles.h"

namespace Rml::SolLua::ListenerAnchors {

namespace {

// registry[values_key]: listener -> {function, self}, with weak values: the anchors below keep them.
char values_key;
// registry[pinned_key]: listener -> its values, for listeners on elements in an open document.
char pinned_key;
// registry[kept_mark_key]: the metatable that tells a handle's environment made here from the
// default one (the globals).
char kept_mark_key;

// The script listeners of every element that has any, so that a move looks only at those.
std::unordered_multimap<const Element*, const void*>& Listened()
{
    static std::unordered_multimap<const Element*, const void*> listened;
    return listened;
}

// LuaJIT has no lua_absindex.
int AbsoluteIndex(lua_State* L, int index)
{
    return index > 0 || index <= LUA_REGISTRYINDEX ? index : lua_gettop(L) + index + 1;
}

bool IsInOpenDocument(const Element* element)
{
    const ElementDocument* document = element->GetOwnerDocument();
    return document && document->GetDocumentContext();
}

// table[listener] = the value on top, which is popped.
void SetEntry(lua_State* L, int table, const void* listener)
{
    lua_pushlightuserdata(L, const_cast<void*>(listener));
    lua_insert(L, -2);
    lua_rawset(L, table);
}

// Pushes the values of the listener (nil when none are kept).
void PushValues(lua_State* L, const void* listener)
{
    PushRegistryTable(L, values_key, "v");
    lua_pushlightuserdata(L, const_cast<void*>(listener));
    lua_rawget(L, -2);
    lua_remove(L, -2);
}

// Pushes the kept table of the handle at index (its environment). When it has none, makes one
// if make is true, else pushes nothing and returns false.
bool PushKeptTable(lua_State* L, int handle, bool make)
{
    lua_getfenv(L, handle);
    if (lua_getmetatable(L, -1)) {
        PushRegistryTable(L, kept_mark_key, nullptr);
        const bool ours = lua_rawequal(L, -1, -2);
        lua_pop(L, 2);
        if (ours)
            return true;
    }
    lua_pop(L, 1);
    if (!make)
        return false;
    lua_newtable(L);
    PushRegistryTable(L, kept_mark_key, nullptr);
    lua_setmetatable(L, -2);
    lua_pushvalue(L, -1);
    lua_setfenv(L, handle);
    return true;
}

// Stores the value on top (popped) under listener in the kept table of every handle of element
// and of its ancestors; nil removes the entry.
void SetInHandlesFrom(lua_State* L, const Element* element, const void* listener)
{
    const int value = lua_gettop(L);
    const bool storing = !lua_isnil(L, value);
    for (const Element* at = element; at; at = at->GetParentNode()) {
        if (!PushExistingHandle(L, at))
            continue;
        if (PushKeptTable(L, lua_gettop(L), storing)) {
            lua_pushvalue(L, value);
            SetEntry(L, lua_gettop(L) - 1, listener);
            lua_pop(L, 1);
        }
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

void SetPinned(lua_State* L, const void* listener)
{
    PushRegistryTable(L, pinned_key, nullptr);
    lua_insert(L, -2);
    SetEntry(L, lua_gettop(L) - 1, listener);
    lua_pop(L, 1);
}

// The values on top (popped) anchored where element's place says.
void Anchor(lua_State* L, const Element* element, const void* listener)
{
    if (IsInOpenDocument(element)) {
        SetPinned(L, listener);
        return;
    }
    lua_pushnil(L);
    SetPinned(L, listener);
    SetInHandlesFrom(L, element, listener);
}

template <typename Fn>
void ForEachListenedIn(Element* root, const Fn& fn)
{
    const auto& listened = Listened();
    if (listened.empty())
        return;
    std::vector<Element*> pending{root};
    while (!pending.empty()) {
        Element* element = pending.back();
        pending.pop_back();
        const auto [first, last] = listened.equal_range(element);
        for (auto at = first; at != last; ++at)
            fn(element, at->second);
        for (int i = 0, count = element->GetNumChildren(true); i < count; ++i)
            pending.push_back(element->GetChild(i));
    }
}

} // namespace

void Add(lua_State* L, const void* listener, Element* element, int fn_index, int self_index)
{
    sol::detail::stack_guard guard(L);
    sol::detail::ensure_stack(L, 10);
    fn_index = AbsoluteIndex(L, fn_index);
    self_index = self_index ? AbsoluteIndex(L, self_index) : 0;
    lua_createtable(L, 2, 0);
    lua_pushvalue(L, fn_index);
    lua_rawseti(L, -2, 1);
    if (self_index) {
        lua_pushvalue(L, self_index);
        lua_rawseti(L, -2, 2);
    }
    PushRegistryTable(L, values_key, "v");
    lua_pushvalue(L, -2);
    SetEntry(L, lua_gettop(L) - 1, listener);
    lua_pop(L, 1);
    Listened().emplace(element, listener);
    // A new listener is pinned nowhere yet.
    if (IsInOpenDocument(element))
        SetPinned(L, listener);
    else
        SetInHandlesFrom(L, element, listener);
}

int Push(lua_State* L, const void* listener)
{
    sol::detail::ensure_stack(L, 4);
    PushValues(L, listener);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        return 0;
    }
    const int values = lua_gettop(L);
    lua_rawgeti(L, values, 1);
    lua_rawgeti(L, values, 2);
    const int count = lua_isnil(L, -1) ? 1 : 2;
    if (count == 1)
        lua_pop(L, 1);
    lua_remove(L, values);
    return count;
}

void Remove(lua_State* L, const void* listener, const Element* element)
{
    auto& listened = Listened();
    const auto [first, last] = listened.equal_range(element);
    for (auto at = first; at != last; ++at) {
        if (at->second == listener) {
            listened.erase(at);
            break;
        }
    }
    sol::detail::stack_guard guard(L);
    sol::detail::ensure_stack(L, 4);
    for (const char* key : {&values_key, &pinned_key}) {
        PushRegistryTable(L, *key, key == &values_key ? "v" : nullptr);
        lua_pushnil(L);
        SetEntry(L, lua_gettop(L) - 1, listener);
        lua_pop(L, 1);
    }
}

void BeforeMove(lua_State* L, Element* element)
{
    sol::detail::stack_guard guard(L);
    sol::detail::ensure_stack(L, 10);
    Element* parent = element->GetParentNode();
    if (!parent)
        return;
    ForEachListenedIn(element, [&](Element*, const void* listener) {
        lua_pushnil(L);
        SetInHandlesFrom(L, parent, listener);
    });
}

void AfterMove(lua_State* L, Element* element)
{
    sol::detail::stack_guard guard(L);
    sol::detail::ensure_stack(L, 10);
    ForEachListenedIn(element, [&](Element* listened, const void* listener) {
        PushValues(L, listener);
        if (lua_isnil(L, -1))
            lua_pop(L, 1);
        else
            Anchor(L, listened, listener);
    });
}

void OnNewHandle(lua_State* L, Element* element, int index)
{
    if (Listened().empty() || IsInOpenDocument(element))
        return;
    sol::detail::stack_guard guard(L);
    sol::detail::ensure_stack(L, 10);
    index = AbsoluteIndex(L, index);
    ForEachListenedIn(element, [&](Element*, const void* listener) {
        PushValues(L, listener);
        if (lua_isnil(L, -1) || !PushKeptTable(L, index, true)) {
            lua_pop(L, 1);
            return;
        }
        lua_insert(L, -2);
        SetEntry(L, lua_gettop(L) - 1, listener);
        lua_pop(L, 1);
    });
}

void ReleaseAll(lua_State* L)
{
    Listened().clear();
    sol::detail::stack_guard guard(L);
    sol::detail::ensure_stack(L, 8);
    // Handles may outlive the library: their environments go back to the default.
    PushHandles(L);
    const int handles = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, handles)) {
        if (PushKeptTable(L, lua_gettop(L), false)) {
            lua_pop(L, 1);
            lua_pushvalue(L, LUA_GLOBALSINDEX);
            lua_setfenv(L, -2);
        }
        lua_pop(L, 1);
    }
    for (const char* key : {&values_key, &pinned_key, &kept_mark_key}) {
        lua_pushlightuserdata(L, const_cast<char*>(key));
        lua_pushnil(L);
        lua_rawset(L, LUA_REGISTRYINDEX);
    }
}

} // namespace Rml::SolLua::ListenerAnchors
