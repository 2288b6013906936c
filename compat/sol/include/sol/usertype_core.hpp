#pragma once
// How C++ objects live in Lua: every usertype object is a full userdata that starts with a
// holder (its class and the address of the object) and, for values owned by Lua, the object.
#include <memory>
#include <new>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "sol/types.hpp"

namespace sol::detail {

std::string demangle(const char* mangled);

// What the binding knows of one C++ class, shared by every state.
struct class_info {
    struct base_link {
        const class_info* base;
        void* (*cast)(void*);
    };
    const std::type_info* type = nullptr;
    std::vector<base_link> bases;

    // The object seen as target (this class or a base of it), or null.
    void* cast_to(const class_info* target, void* object) const;
    std::string cpp_name() const { return type ? demangle(type->name()) : std::string("?"); }
};

template <typename T>
class_info& class_of()
{
    static class_info info{&typeid(T), {}};
    return info;
}

struct holder {
    const class_info* cls;
    void* object;
    void (*destroy)(holder*); // null for objects that Lua does not own
};

// Pushes the metatable that the state registered for cls; throws when there is none.
void push_class_metatable(lua_State* L, const class_info* cls);

// The holder of a usertype object at index, or null (with the reason) when the value is not a
// usertype object of this state.
holder* find_holder(lua_State* L, int index, const char** reason);

// The object at index as an instance of target, or null (with the reason).
void* find_object(lua_State* L, int index, const class_info* target, const char** reason);

inline constexpr const char* not_userdata = "value is not a valid userdata";
inline constexpr const char* wrong_userdata = "value at this index does not properly reflect the desired type";

template <typename T, typename... Args>
T* push_owned(lua_State* L, Args&&... args)
{
    if (!lua_checkstack(L, 2))
        throw error("stack overflow (not enough space left on Lua stack to push valuees)");
    push_class_metatable(L, &class_of<T>());
    constexpr std::size_t size = sizeof(holder) + sizeof(T) + alignof(T);
    void* block = lua_newuserdata(L, size);
    auto* h = new (block) holder{&class_of<T>(), nullptr, nullptr};
    void* storage = static_cast<char*>(block) + sizeof(holder);
    std::size_t space = size - sizeof(holder);
    std::align(alignof(T), sizeof(T), storage, space);
    // Construction may throw: the metatable is attached only afterwards, so no destructor runs
    // for an object that was never made.
    T* object = new (storage) T(std::forward<Args>(args)...);
    h->object = object;
    h->destroy = [](holder* self) { static_cast<T*>(self->object)->~T(); };
    lua_insert(L, -2);
    lua_setmetatable(L, -2);
    return object;
}

template <typename T>
void push_borrowed(lua_State* L, T* object)
{
    if (object == nullptr) {
        lua_pushnil(L);
        return;
    }
    if (!lua_checkstack(L, 2))
        throw error("stack overflow (not enough space left on Lua stack to push valuees)");
    using U = std::remove_cv_t<T>;
    push_class_metatable(L, &class_of<U>());
    void* block = lua_newuserdata(L, sizeof(holder));
    new (block) holder{&class_of<U>(), const_cast<U*>(object), nullptr};
    lua_insert(L, -2);
    lua_setmetatable(L, -2);
}

template <typename Derived, typename Base>
void* upcast(void* object)
{
    return static_cast<Base*>(static_cast<Derived*>(object));
}

template <typename T, typename... Bases>
void declare_bases()
{
    class_of<T>().bases = {class_info::base_link{&class_of<Bases>(), &upcast<T, Bases>}...};
}

} // namespace sol::detail
