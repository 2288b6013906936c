#pragma once
// Registry references: a C++ handle that keeps one Lua value alive until the handle goes.
#include "sol/types.hpp"

namespace sol {

namespace detail {

// The state's main thread. References are pinned to it, so a value taken while a coroutine ran
// stays usable after that coroutine has finished (the registry is shared by all threads).
lua_State* main_thread(lua_State* L);
void remember_main_thread(lua_State* L);

// Restores the stack top when a C++ scope ends, also when it ends by an exception.
class stack_guard {
public:
    explicit stack_guard(lua_State* L) : L_(L), top_(lua_gettop(L)) {}
    ~stack_guard() { lua_settop(L_, top_); }
    stack_guard(const stack_guard&) = delete;
    stack_guard& operator=(const stack_guard&) = delete;
    int top() const { return top_; }

private:
    lua_State* L_;
    int top_;
};

} // namespace detail

class reference {
public:
    reference() noexcept = default;
    reference(lua_nil_t) noexcept {}
    // Takes a reference to the value at index (the stack is unchanged).
    reference(lua_State* L, int index);
    reference(const reference& other);
    reference(reference&& other) noexcept;
    reference& operator=(const reference& other);
    reference& operator=(reference&& other) noexcept;
    ~reference();

    // Pushes the value (nil when empty) onto L, or onto the owning state.
    void push(lua_State* L) const;
    void push() const { push(L_); }

    lua_State* lua_state() const noexcept { return L_; }
    int registry_index() const noexcept { return ref_; }
    // Holds a value other than nil.
    bool valid() const noexcept { return ref_ != LUA_NOREF && ref_ != LUA_REFNIL; }
    explicit operator bool() const noexcept { return valid(); }
    type get_type() const;
    void reset() noexcept;

    friend bool operator==(const reference& a, const reference& b);
    friend bool operator==(const reference& a, lua_nil_t) { return !a.valid(); }

private:
    lua_State* L_ = nullptr;
    int ref_ = LUA_NOREF;
};

// Any Lua value.
class object : public reference {
public:
    using reference::reference;
    object() noexcept = default;
    object(const reference& r) : reference(r) {}
    object(reference&& r) noexcept : reference(std::move(r)) {}

    template <typename T>
    bool is() const;
    template <typename T>
    T as() const;
};

template <typename T>
object make_object(lua_State* L, T&& value);

} // namespace sol
