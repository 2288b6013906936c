/*
 * Publishes a C++ class T to Lua. table::new_usertype runs a usertype_builder that opens the
 * class's stack frame and sorts each argument into constructors, base declarations, metamethods or
 * named members, then calls finish. Each member becomes a C closure whose upvalue 1 holds the
 * stored member pointer or callable, and usertype_add files it into the getters, setters, statics,
 * values or meta table. usertype::set reopens a class with the one-argument builder, so
 * new_usertype must have run for T first. Both paths run the builder inside a stack_guard.
 */
#pragma once
// Usertypes: a C++ class published to scripts as a type table (constructors, static properties,
// functions) and a metatable for its objects (member variables, properties, methods, bases).
#include <string_view>
#include <type_traits>

#include "sol/table.hpp"

namespace sol {

namespace detail {

// Selects the table usertype_add fills; meta receives the meta_function entries that add_pair
// adds.
enum class member_slot { getters, setters, statics, values, meta };

// The stack of a usertype under construction, from base + 1: metatable, type table, then the
// getters, setters, static getters and plain values (methods, extensions) by member name.
void usertype_begin(lua_State* L, const class_info* cls, std::string_view name);
// Reopens the frame of a class already registered, for usertype::set.
void usertype_open(lua_State* L, const class_info* cls);
// Pops the value on top into the member table of slot under key.
void usertype_add(lua_State* L, int base, member_slot slot, std::string_view key);
// Installs the metamethods, copies members of registered bases, and registers the class.
void usertype_finish(lua_State* L, int base, const class_info* cls);
// Pushes the setter stored for read-only variables and for instance properties without a setter,
// so the setters slot still has an entry under that name.
void push_readonly_setter(lua_State* L);
[[noreturn]] void throw_not_constructible();
[[noreturn]] void throw_nil_self_access();

// Self of member accessors at index 1.
template <typename C>
C& accessor_self(lua_State* L, const std::string& signature)
{
    // A nil or missing self gets its own error rather than the generic type mismatch that follows.
    if (lua_isnoneornil(L, 1))
        throw_nil_self_access();
    check_failure why;
    if (!stack::getter<C>::check(L, 1, why))
        throw_argument_error(L, 1, 1, why, signature);
    return stack::getter<C>::get(L, 1);
}

template <typename C, typename M>
int member_get(lua_State* L)
{
    // The member pointer comes from upvalue 1, placed there by add_variable; the value is pushed
    // through a const reference.
    return run_guarded(L, [L] {
        auto member = stored_callable<M C::*>(L);
        C& self = accessor_self<C>(L, signature_text<M>());
        return stack::push(L, static_cast<const M&>(self.*member));
    });
}

// Setters run as __newindex(object, key, value): the value sits at stack index 3.
template <typename C, typename M>
int member_set(lua_State* L)
{
    return run_guarded(L, [L] {
        // Built once per instantiation: it reads as a call taking one M and returning nothing.
        static const std::string signature = signature_text<void, M>();
        auto member = stored_callable<M C::*>(L);
        C& self = accessor_self<C>(L, signature);
        auto value = fetch_checked<M>(L, 3, 0, signature);
        // param<M>::pass turns the fetched value into the form that is assigned to the member.
        self.*member = stack::param<M>::pass(value);
        return 0;
    });
}

// Property getters run with (object, key) or, on the type table, with nothing.
template <typename G>
int property_get(lua_State* L)
{
    // Static properties have no object, so the getter's arguments start at index 1 in both cases.
    return run_guarded(L, [L] { return binding<G>::call(L, stored_callable<G>(L), 1); });
}

template <typename S>
int property_set(lua_State* L)
{
    return run_guarded(L, [L] {
        // Dropping the key leaves (object, value) at indexes 1 and 2, the shape a setter taking
        // object and value expects.
        lua_remove(L, 2);
        return binding<S>::call(L, stored_callable<S>(L), 1, 1);
    });
}

template <typename T, typename Signature>
struct constructor_of;

template <typename T, typename R, typename... A>
struct constructor_of<T, R(A...)> {
    using args = type_list<A...>;
    static const std::string& signature()
    {
        static const std::string text = signature_text<void, A...>();
        return text;
    }
    static bool matches(lua_State* L, int first, int count)
    {
        return arguments_match(L, first, count, args{}, std::index_sequence_for<A...>{});
    }
    // Constructors report each argument one place further than it sits (the new object is
    // counted first), so "new(a, b)" names a at 2 and b at 3.
    static int construct(lua_State* L, int first)
    {
        invoke_checked(L, first, 1, signature(), [L](auto&&... a) { push_owned<T>(L, std::forward<decltype(a)>(a)...); },
                       args{}, std::index_sequence_for<A...>{});
        return 1;
    }
    // The last entry is the number of Lua arguments the signature takes; the single-signature path
    // compares it with the call's count.
    static constexpr int arity() { return parameter_offsets<A...>()[sizeof...(A)]; }
};

// "new": upvalue 1 is the type table, so T.new(...) and T:new(...) both work.
template <typename T, typename... Signatures>
int constructor_entry(lua_State* L)
{
    return run_guarded(L, [L] {
        // T:new(5) arrives as (T, 5): argument 1 equals the type table, so first is 2 and count is
        // 1.
        int first = lua_rawequal(L, 1, lua_upvalueindex(1)) ? 2 : 1;
        int count = lua_gettop(L) - first + 1;
        if constexpr (sizeof...(Signatures) == 1) {
            using only = constructor_of<T, Signatures...>;
            // With one signature only the count is checked here; construct then reports any wrong
            // argument type.
            if (count != only::arity())
                throw_no_matching_call();
            return only::construct(L, first);
        } else {
            int results = -1;
            // Signatures are tried in declaration order; once one constructs, results is no longer
            // negative and the || fold stops, so at most one constructor runs.
            static_cast<void>(((results < 0 && constructor_of<T, Signatures>::matches(L, first, count)
                                    ? (results = constructor_of<T, Signatures>::construct(L, first), true)
                                    : false) ||
                               ...));
            if (results < 0)
                throw_no_matching_call();
            return results;
        }
    });
}

inline int refused_constructor_entry(lua_State* L)
{
    // The explicit int return type gives run_guarded a lambda of the usual shape, although this
    // one always throws.
    return run_guarded(L, []() -> int { throw_not_constructible(); });
}

template <typename T>
struct is_constructor_list : std::false_type {};
template <typename... S>
struct is_constructor_list<constructors<S...>> : std::true_type {};

template <typename T>
struct is_bases : std::false_type {};
template <typename... B>
struct is_bases<bases<B...>> : std::true_type {};

template <typename T>
struct is_property : std::false_type {};
template <typename G, typename S>
struct is_property<property_wrapper<G, S>> : std::true_type {};

template <typename T>
struct is_readonly : std::false_type {};
template <typename M>
struct is_readonly<readonly_wrapper<M>> : std::true_type {};

template <typename T>
struct data_member : std::false_type {};
// The requires clause keeps member function pointers out, so they take the method path in
// add_member instead.
template <typename C, typename M>
    requires(!std::is_function_v<M>)
struct data_member<M C::*> : std::true_type {
    using owner = C;
    using type = M;
};

template <typename Key>
std::string_view key_text(const Key& key)
{
    // Member keys must convert to std::string_view.
    return std::string_view(key);
}

// unset means no constructor tag was given; finish then decides.
enum class construction { unset, listed, refused };

template <typename T>
class usertype_builder {
public:
    // base_ is the stack top before usertype_begin, so the metatable sits at base_ + 1 and the
    // type table at base_ + 2.
    usertype_builder(lua_State* L, std::string_view name) : L_(L), base_(lua_gettop(L))
    {
        usertype_begin(L, &class_of<T>(), name);
    }
    // Adds to a usertype that is registered already.
    explicit usertype_builder(lua_State* L) : L_(L), base_(lua_gettop(L)) { usertype_open(L, &class_of<T>()); }

    // Ends the recursion once every argument has been consumed.
    void add() {}

    template <typename First, typename... Rest>
    void add(First&& first, Rest&&... rest)
    {
        using D = std::decay_t<First>;
        // Constructor tags consume one argument; every other argument starts a key/value pair
        // handled by add_pair.
        if constexpr (is_constructor_list<D>::value) {
            push_constructors(D{});
            construction_ = construction::listed;
            add(std::forward<Rest>(rest)...);
        } else if constexpr (std::is_same_v<D, no_construction>) {
            lua_pushcfunction(L_, &refused_constructor_entry);
            set_new();
            construction_ = construction::refused;
            add(std::forward<Rest>(rest)...);
        } else {
            add_pair(std::forward<First>(first), std::forward<Rest>(rest)...);
        }
    }

    void finish()
    {
        if (construction_ == construction::unset) {
            // A T that is not default-constructible and has no constructor tag gets no "new" at
            // all.
            if constexpr (std::is_default_constructible_v<T>)
                push_constructors(constructors<T()>{});
        }
        usertype_finish(L_, base_, &class_of<T>());
    }

    int type_table_index() const { return base_ + 2; }

    template <typename Key, typename Member>
    void add_member(const Key& key, Member&& member)
    {
        std::string_view name = key_text(key);
        using M = std::decay_t<Member>;
        // readonly() and const members both lose their setter: for a const int C::* member
        // Writable is false.
        if constexpr (is_readonly<M>::value) {
            add_variable<false>(name, member.member);
        } else if constexpr (data_member<M>::value) {
            add_variable<!std::is_const_v<typename data_member<M>::type>>(name, member);
        } else if constexpr (is_property<M>::value) {
            add_property(name, std::forward<Member>(member));
        } else if constexpr (callable_value<M> || std::is_member_function_pointer_v<M>) {
            push_function(L_, std::forward<Member>(member));
            usertype_add(L_, base_, member_slot::values, name);
        } else {
            stack::push(L_, std::forward<Member>(member));
            usertype_add(L_, base_, member_slot::values, name);
        }
    }

private:
    template <typename Key, typename Value, typename... Rest>
    void add_pair(Key&& key, Value&& value, Rest&&... rest)
    {
        using K = std::decay_t<Key>;
        if constexpr (std::is_same_v<K, base_classes_tag>) {
            static_assert(is_bases<std::decay_t<Value>>::value, "sol::base_classes takes sol::bases<...>()");
            // The template lambda deduces B... from the bases<B...> value, which is never
            // otherwise used.
            [&]<typename... B>(bases<B...>) { declare_bases<T, B...>(); }(std::decay_t<Value>{});
        } else if constexpr (std::is_same_v<K, meta_function>) {
            push_function(L_, std::forward<Value>(value));
            // Metamethods are filed under the metamethod name, not under a member name.
            usertype_add(L_, base_, member_slot::meta, meta_function_name(key));
        } else {
            add_member(key, std::forward<Value>(value));
        }
        add(std::forward<Rest>(rest)...);
    }

    template <typename... Signatures>
    void push_constructors(constructors<Signatures...>)
    {
        // The type table becomes upvalue 1 so constructor_entry can tell T:new(...) from
        // T.new(...).
        lua_pushvalue(L_, type_table_index());
        lua_pushcclosure(L_, &constructor_entry<T, Signatures...>, 1);
        set_new();
    }

    void set_new()
    {
        // lua_setfield pops the closure, leaving the builder's frame as it was.
        lua_setfield(L_, type_table_index(), "new");
    }

    template <bool Writable, typename C, typename M>
    void add_variable(std::string_view name, M C::*member)
    {
        // The member pointer is stored twice because the getter and the setter closures each need
        // their own upvalue.
        push_callable_storage(L_, member);
        lua_pushcclosure(L_, &member_get<C, M>, 1);
        usertype_add(L_, base_, member_slot::getters, name);
        if constexpr (Writable) {
            push_callable_storage(L_, member);
            lua_pushcclosure(L_, &member_set<C, M>, 1);
        } else {
            push_readonly_setter(L_);
        }
        usertype_add(L_, base_, member_slot::setters, name);
    }

    template <typename G, typename S>
    void add_property(std::string_view name, property_wrapper<G, S> property)
    {
        // A non-member getter taking no arguments, e.g. []{ return 3; }, makes a property of the
        // type table and goes to statics.
        constexpr bool is_static = !is_member_call<G> && traits_of<G>::args::size == 0;
        push_callable_storage(L_, std::move(property.getter));
        lua_pushcclosure(L_, &property_get<G>, 1);
        usertype_add(L_, base_, is_static ? member_slot::statics : member_slot::getters, name);
        if constexpr (!std::is_same_v<S, no_setter>) {
            push_callable_storage(L_, std::move(property.setter));
            lua_pushcclosure(L_, &property_set<S>, 1);
            usertype_add(L_, base_, member_slot::setters, name);
        } else if constexpr (!is_static) {
            push_readonly_setter(L_);
            usertype_add(L_, base_, member_slot::setters, name);
        }
    }

    lua_State* L_;
    int base_;
    // Set by the constructor tags in add and read once in finish.
    construction construction_ = construction::unset;
};

} // namespace detail

// The type table of a registered usertype; set() adds members after registration.
template <typename T>
class usertype : public table {
public:
    using table::table;
    usertype(table t) : table(std::move(t)) {}

    template <typename Key, typename Member>
    usertype& set(const Key& key, Member&& member)
    {
        lua_State* L = lua_state();
        detail::stack_guard guard(L);
        // The one-argument builder reopens the registered class, so set works only after
        // new_usertype for T.
        detail::usertype_builder<T> builder(L);
        builder.add_member(key, std::forward<Member>(member));
        return *this;
    }
};

template <typename T, typename... Args>
usertype<T> table::new_usertype(std::string_view name, Args&&... args) const
{
    lua_State* L = checked_state();
    detail::stack_guard guard(L);
    detail::usertype_builder<T> builder(L, name);
    builder.add(std::forward<Args>(args)...);
    builder.finish();
    // The reference is taken before the guard unwinds the builder's frame, keeping the type table
    // alive afterwards; it is then stored under name in this table.
    table type_table(L, builder.type_table_index());
    set(name, type_table);
    return usertype<T>(std::move(type_table));
}

} // namespace sol
