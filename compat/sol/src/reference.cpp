/*
 * Lua values are kept alive from C++ as registry references, each paired with the main thread of
 * its state. Storing the main thread lets a reference be pushed and released after the coroutine
 * that made it has gone. Copies take a new registry slot, moves hand the slot over and leave the
 * source empty, and destruction frees the slot. The main thread is recorded under a private light
 * userdata key in the registry.
 */
#include "sol/reference.hpp"

namespace sol {

namespace detail {

namespace {
char main_thread_key;
}

void remember_main_thread(lua_State* L)
{
    lua_pushlightuserdata(L, &main_thread_key);
    lua_pushthread(L);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

lua_State* main_thread(lua_State* L)
{
    lua_pushlightuserdata(L, &main_thread_key);
    lua_rawget(L, LUA_REGISTRYINDEX);
    // lua_tothread gives null when nothing is stored under the key yet.
    lua_State* main = lua_tothread(L, -1);
    lua_pop(L, 1);
    if (main != nullptr)
        return main;
    // A state that this layer did not create: learn its main thread when we first see it.
    bool is_main = lua_pushthread(L) == 1;
    lua_pop(L, 1);
    if (is_main)
        remember_main_thread(L);
    return L;
}

} // namespace detail

reference::reference(lua_State* L, int index)
{
    lua_pushvalue(L, index);
    ref_ = luaL_ref(L, LUA_REGISTRYINDEX);
    // The main thread is stored rather than L, so the reference is not tied to a coroutine that
    // may be collected.
    L_ = detail::main_thread(L);
}

reference::reference(const reference& other) : L_(other.L_)
{
    if (other.valid()) {
        lua_rawgeti(L_, LUA_REGISTRYINDEX, other.ref_);
        ref_ = luaL_ref(L_, LUA_REGISTRYINDEX);
    } else {
        // An invalid ref is copied as the number itself, and no registry slot is taken.
        ref_ = other.ref_;
    }
}

reference::reference(reference&& other) noexcept : L_(other.L_), ref_(other.ref_)
{
    other.L_ = nullptr;
    other.ref_ = LUA_NOREF;
}

reference& reference::operator=(const reference& other)
{
    if (this != &other) {
        // Copying first means a failure inside luaL_ref leaves *this unchanged.
        reference copy(other);
        *this = std::move(copy);
    }
    return *this;
}

reference& reference::operator=(reference&& other) noexcept
{
    if (this != &other) {
        reset();
        L_ = other.L_;
        ref_ = other.ref_;
        other.L_ = nullptr;
        other.ref_ = LUA_NOREF;
    }
    return *this;
}

reference::~reference()
{
    reset();
}

void reference::reset() noexcept
{
    // L_ is null after a move, so a moved-from reference frees nothing.
    if (L_ != nullptr && valid())
        luaL_unref(L_, LUA_REGISTRYINDEX, ref_);
    ref_ = LUA_NOREF;
}

void reference::push(lua_State* L) const
{
    if (L == nullptr)
        return;
    if (valid())
        lua_rawgeti(L, LUA_REGISTRYINDEX, ref_);
    else
        lua_pushnil(L);
}

type reference::get_type() const
{
    if (!valid())
        return type::lua_nil;
    push(L_);
    auto t = static_cast<type>(lua_type(L_, -1));
    lua_pop(L_, 1);
    return t;
}

bool operator==(const reference& a, const reference& b)
{
    // Two invalid references compare equal, and an invalid one never equals a valid one.
    // lua_rawequal skips any __eq metamethod.
    if (!a.valid() || !b.valid())
        return a.valid() == b.valid();
    lua_State* L = a.lua_state();
    a.push(L);
    b.push(L);
    bool same = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return same;
}

} // namespace sol
