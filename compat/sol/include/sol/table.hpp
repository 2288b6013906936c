#pragma once
// Tables: field access (metamethods honoured, always protected), functions, enumerations and
// usertypes stored into them.
#include <initializer_list>
#include <ranges>
#include <string_view>
#include <utility>

#include "sol/protected_function.hpp"

namespace sol {

namespace detail {
// Replace the key on top of the stack by table[key]; the table is at table_index.
// Tables with a metatable are read through a protected call: a failing __index throws error.
void get_field(lua_State* L, int table_index);
// table[key] = value, with key and value on top of the stack (both popped).
void set_field(lua_State* L, int table_index);
// Makes the table at the top read-only for scripts: reads go to it, writes raise the
// enumeration error, and iteration finds nothing. Leaves the proxy in its place.
void make_read_only_enum(lua_State* L);
} // namespace detail

template <typename Key>
class table_proxy;

class table : public reference {
public:
    table() noexcept = default;
    table(lua_State* L, int index) : reference(L, index) {}
    table(const reference& r) : reference(r) {}
    table(reference&& r) noexcept : reference(std::move(r)) {}

    template <typename Key>
    table_proxy<std::decay_t<Key>> operator[](Key&& key) const
    {
        return table_proxy<std::decay_t<Key>>(*this, std::forward<Key>(key));
    }

    template <typename T, typename Key>
    T get(Key&& key) const
    {
        lua_State* L = checked_state();
        detail::stack_guard guard(L);
        push_field(L, std::forward<Key>(key));
        return stack::get<T>(L, -1);
    }

    template <typename T, typename Key, typename Default>
    T get_or(Key&& key, Default&& fallback) const
    {
        lua_State* L = checked_state();
        detail::stack_guard guard(L);
        push_field(L, std::forward<Key>(key));
        if (!stack::check<T>(L, -1))
            return static_cast<T>(std::forward<Default>(fallback));
        return stack::get<T>(L, -1);
    }

    template <typename Key, typename Value, typename... More>
    const table& set(Key&& key, Value&& value, More&&... more) const
    {
        lua_State* L = checked_state();
        {
            detail::stack_guard guard(L);
            push(L);
            stack::push(L, std::forward<Key>(key));
            stack::push(L, std::forward<Value>(value));
            detail::set_field(L, guard.top() + 1);
        }
        if constexpr (sizeof...(More) > 0)
            set(std::forward<More>(more)...);
        return *this;
    }

    template <typename Key, typename Function>
    const table& set_function(Key&& key, Function&& fn) const
    {
        return set(std::forward<Key>(key), std::forward<Function>(fn));
    }

    template <typename T, typename Key>
    T raw_get(Key&& key) const
    {
        lua_State* L = checked_state();
        detail::stack_guard guard(L);
        push(L);
        stack::push(L, std::forward<Key>(key));
        lua_rawget(L, -2);
        return stack::get<T>(L, -1);
    }

    template <typename Key, typename Value>
    const table& raw_set(Key&& key, Value&& value) const
    {
        lua_State* L = checked_state();
        detail::stack_guard guard(L);
        push(L);
        stack::push(L, std::forward<Key>(key));
        stack::push(L, std::forward<Value>(value));
        lua_rawset(L, -3);
        return *this;
    }

    // A new empty table stored under name.
    table create_named(std::string_view name) const;

    // Read-only by default: see detail::make_read_only_enum.
    template <bool ReadOnly = true, typename Value>
    table new_enum(std::string_view name, std::initializer_list<std::pair<std::string_view, Value>> items) const
    {
        return new_enum<ReadOnly, std::initializer_list<std::pair<std::string_view, Value>>>(name, items);
    }

    // The same from any range of name/value pairs, for lists known only at run time.
    template <bool ReadOnly = true, std::ranges::input_range Items>
    table new_enum(std::string_view name, const Items& items) const
    {
        lua_State* L = checked_state();
        detail::stack_guard guard(L);
        lua_createtable(L, 0, 0);
        for (const auto& [key, value] : items) {
            stack::push(L, key);
            stack::push(L, value);
            lua_rawset(L, -3);
        }
        return store_enum(L, name, ReadOnly);
    }

    template <bool ReadOnly = true, typename... NamesAndValues>
        requires(sizeof...(NamesAndValues) % 2 == 0)
    table new_enum(std::string_view name, NamesAndValues&&... items) const
    {
        lua_State* L = checked_state();
        detail::stack_guard guard(L);
        lua_createtable(L, 0, static_cast<int>(sizeof...(NamesAndValues) / 2));
        add_enum_items(L, std::forward<NamesAndValues>(items)...);
        return store_enum(L, name, ReadOnly);
    }

    template <typename T, typename... Args>
    usertype<T> new_usertype(std::string_view name, Args&&... args) const;

    // Raw traversal in Lua's order; fn receives each key and value as objects.
    template <typename Fn>
    void for_each(Fn&& fn) const
    {
        lua_State* L = checked_state();
        detail::stack_guard guard(L);
        push(L);
        int t = lua_gettop(L);
        lua_pushnil(L);
        while (lua_next(L, t) != 0) {
            object key(L, -2);
            object value(L, -1);
            lua_pop(L, 1);
            fn(key, value);
        }
    }

    // The raw length (the border of the sequence part).
    std::size_t size() const;

private:
    // Pushes this table and then this[key] above it.
    template <typename Key>
    void push_field(lua_State* L, Key&& key) const
    {
        push(L);
        int self = lua_gettop(L);
        stack::push(L, std::forward<Key>(key));
        detail::get_field(L, self);
    }

    lua_State* checked_state() const
    {
        if (lua_state() == nullptr)
            throw error("sol: use of an empty table reference");
        return lua_state();
    }

    template <typename Key, typename Value, typename... More>
    static void add_enum_items(lua_State* L, Key&& key, Value&& value, More&&... more)
    {
        stack::push(L, std::forward<Key>(key));
        stack::push(L, std::forward<Value>(value));
        lua_rawset(L, -3);
        if constexpr (sizeof...(More) > 0)
            add_enum_items(L, std::forward<More>(more)...);
    }

    // The table at the top becomes this[name] (behind a read-only proxy when asked).
    table store_enum(lua_State* L, std::string_view name, bool read_only) const;
};

// table[key], read or written later.
template <typename Key>
class table_proxy {
public:
    template <typename K>
    table_proxy(table owner, K&& key) : owner_(std::move(owner)), key_(std::forward<K>(key))
    {
    }

    template <typename Value>
    table_proxy& operator=(Value&& value)
    {
        owner_.set(key_, std::forward<Value>(value));
        return *this;
    }

    template <typename Function>
    table_proxy& set_function(Function&& fn)
    {
        owner_.set(key_, std::forward<Function>(fn));
        return *this;
    }

    template <typename T>
    T get() const
    {
        return owner_.get<T>(key_);
    }

    template <typename T, typename Default>
    T get_or(Default&& fallback) const
    {
        return owner_.get_or<T>(key_, std::forward<Default>(fallback));
    }

    template <typename T>
    operator T() const
    {
        return get<T>();
    }

    template <typename K>
    table_proxy<std::decay_t<K>> operator[](K&& key) const
    {
        return table_proxy<std::decay_t<K>>(get<table>(), std::forward<K>(key));
    }

    // The field holds a value other than nil.
    bool valid() const { return get<object>().valid(); }
    type get_type() const { return get<object>().get_type(); }

    template <typename... Args>
    protected_function_result operator()(Args&&... args) const
    {
        return get<protected_function>()(std::forward<Args>(args)...);
    }

private:
    table owner_;
    Key key_;
};

namespace stack {

template <>
struct getter<table> {
    static bool check(lua_State* L, int i, detail::check_failure& why)
    {
        why = {"table", "value is not a table or a userdata that can behave like one"};
        return detail::behaves_like_table(L, i);
    }
    static table get(lua_State* L, int i) { return table(L, i); }
};

} // namespace stack

} // namespace sol
