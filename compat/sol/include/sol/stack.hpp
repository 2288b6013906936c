/*
 * Moves values between C++ and the Lua stack. The detail concepts sort every type into builtin,
 * callable_value or usertype_class, and that sorting picks the getter, param and pusher
 * specialisation that applies. getter<T>::check fills a check_failure with an expected type name
 * and a detail, which bound functions turn into their argument errors, and get then converts the
 * value. param<P> wraps getter for bound-function parameters: usertypes are kept as pointers
 * between check and call and are copied only when passed. stack::push sends usertypes to borrowed
 * or owned storage, callables to push_function and everything else to pusher. object::is,
 * object::as and make_object use a stack_guard so the stack ends as it started.
 */
#pragma once
// Moving values between C++ and the Lua stack: the checks that bound functions run on their
// arguments (by position, with the binding's error wording), the conversions, and the pushes.
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "sol/reference.hpp"
#include "sol/usertype_core.hpp"

namespace sol {

class table;
class protected_function;
class protected_function_result;
template <typename T>
class usertype;

namespace detail {

template <typename T>
struct is_optional : std::false_type {};
template <typename T>
struct is_optional<std::optional<T>> : std::true_type {};

template <typename T>
struct is_tuple : std::false_type {};
template <typename... T>
struct is_tuple<std::tuple<T...>> : std::true_type {};
template <typename A, typename B>
struct is_tuple<std::pair<A, B>> : std::true_type {};

template <typename T>
struct is_reference_wrapper : std::false_type {};
template <typename T>
struct is_reference_wrapper<std::reference_wrapper<T>> : std::true_type {};

template <typename T>
struct is_overload_set : std::false_type {};
template <typename... F>
struct is_overload_set<overload_set<F...>> : std::true_type {};

// The concept needs &T::operator() to name one function. A generic lambda or a class with
// overloaded call operators fails it, so such a class falls into usertype_class rather than
// callable_value.
template <typename T>
concept has_call_operator = requires { &T::operator(); };

template <typename T>
concept string_like = std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view> ||
                      std::is_same_v<T, const char*> || std::is_same_v<T, char*>;

// Values with a fixed Lua representation; every other class is a usertype.
template <typename T>
concept builtin = std::is_arithmetic_v<T> || std::is_enum_v<T> || string_like<T> ||
                  std::is_base_of_v<reference, T> || std::is_same_v<T, lua_nil_t> ||
                  std::is_same_v<T, this_state> || std::is_same_v<T, error> || is_optional<T>::value ||
                  is_tuple<T>::value || is_reference_wrapper<T>::value ||
                  std::is_same_v<T, protected_function_result>;

// A lua_CFunction also matches this concept as a function pointer. stack::push tests it first so
// it is pushed bare.
template <typename T>
concept callable_value = std::is_function_v<std::remove_pointer_t<T>> || is_overload_set<T>::value ||
                         (std::is_class_v<T> && !builtin<T> && has_call_operator<T>);

// Any class left over is bound as a usertype.
template <typename T>
concept usertype_class = std::is_class_v<T> && !builtin<T> && !callable_value<T>;

// C++ type names as the binding's messages print them.
template <typename T>
std::string type_name()
{
    // References and pointers are peeled before const, so const char* becomes type_name<const
    // char> plus "*", then "const " plus the name of char, giving "const char*". For const int&,
    // the reference is stripped first, then "const " is prefixed, then "&" is appended.
    if constexpr (std::is_lvalue_reference_v<T>)
        return type_name<std::remove_reference_t<T>>() + "&";
    else if constexpr (std::is_rvalue_reference_v<T>)
        return type_name<std::remove_reference_t<T>>() + "&&";
    else if constexpr (std::is_const_v<T>)
        return "const " + type_name<std::remove_const_t<T>>();
    else if constexpr (std::is_pointer_v<T>)
        return type_name<std::remove_pointer_t<T>>() + "*";
    else if constexpr (std::is_void_v<T>)
        return "void";
    else if constexpr (std::is_same_v<T, std::string>)
        return "std::string";
    else if constexpr (std::is_same_v<T, std::string_view>)
        return "std::string_view";
    else
        return demangle(typeid(T).name());
}

template <typename R, typename... Args>
std::string signature_text()
{
    std::string text = type_name<R>() + "(";
    bool first = true;
    ((text += (first ? "" : ", ") + type_name<Args>(), first = false), ...);
    return text + ")";
}

// Why an argument was refused: the expected type name and an optional detail.
struct check_failure {
    const char* expected = nullptr;
    const char* detail = nullptr;
};

// "stack index N, expected T, received U: detail (bad argument into 'signature')"
[[noreturn]] void throw_argument_error(lua_State* L, int index, int reported_index, const check_failure& why,
                                       const std::string& signature);
std::string received_type_name(lua_State* L, int index);

[[noreturn]] void throw_no_matching_call();
void ensure_stack(lua_State* L, int slots);

// A Lua number that names an integer exactly, within the signed 64-bit range.
inline bool whole_int64(double v)
{
    // The lower bound -2^63 is included and 2^63 is excluded, because only values in that range
    // can be cast to int64 safely. NaN and the infinities fail isfinite. Example: 3.0 passes and
    // 3.5 fails.
    return std::isfinite(v) && v == std::trunc(v) && v >= -9223372036854775808.0 && v < 9223372036854775808.0;
}

inline bool is_callable(lua_State* L, int index)
{
    int t = lua_type(L, index);
    if (t == LUA_TFUNCTION)
        return true;
    if (t != LUA_TTABLE && t != LUA_TUSERDATA)
        return false;
    // luaL_getmetafield pushes nothing when it finds no field. The pop below runs only on the path
    // where a value was pushed, which keeps the stack balanced.
    if (!luaL_getmetafield(L, index, "__call"))
        return false;
    bool callable = !lua_isnil(L, -1);
    lua_pop(L, 1);
    return callable;
}

inline bool behaves_like_table(lua_State* L, int index)
{
    int t = lua_type(L, index);
    if (t == LUA_TTABLE)
        return true;
    // A userdata counts as table-like only when its metatable has an __index field; the pushed
    // field is popped again.
    if (t != LUA_TUSERDATA || !luaL_getmetafield(L, index, "__index"))
        return false;
    lua_pop(L, 1);
    return true;
}

} // namespace detail

namespace stack {

// getter<T>: check(L, index, failure) says whether the value fits a parameter of type T;
// get(L, index) converts it (after a successful check, or leniently when no check is wanted).
template <typename T, typename Enable = void>
struct getter;

template <>
struct getter<bool> {
    static bool check(lua_State* L, int i, detail::check_failure& why)
    {
        why = {"boolean", nullptr};
        return lua_type(L, i) == LUA_TBOOLEAN;
    }
    static bool get(lua_State* L, int i) { return lua_toboolean(L, i) != 0; }
};

template <typename T>
struct getter<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static bool check(lua_State* L, int i, detail::check_failure& why)
    {
        // Only real numbers are accepted; numeric strings are refused even though the detail text
        // mentions them. A number such as 2.5 fails with the second detail.
        if (lua_type(L, i) != LUA_TNUMBER) {
            why = {"number", "not a numeric type"};
            return false;
        }
        why = {"number", "not a numeric type or numeric string"};
        return detail::whole_int64(lua_tonumber(L, i));
    }
    static T get(lua_State* L, int i)
    {
        // get is lenient when called without a check: a fraction becomes 0. In C++20 integer
        // narrowing is modular, so 300 fetched as uint8_t yields 44.
        double v = lua_tonumber(L, i);
        // Integers keep their low bits, the way a 64-bit value narrows to a smaller field.
        return detail::whole_int64(v) ? static_cast<T>(static_cast<std::int64_t>(v)) : T{};
    }
};

template <typename T>
struct getter<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static bool check(lua_State* L, int i, detail::check_failure& why)
    {
        why = {"number", "not a numeric type"};
        // A numeric string is refused here too, because only LUA_TNUMBER passes.
        return lua_type(L, i) == LUA_TNUMBER;
    }
    static T get(lua_State* L, int i) { return static_cast<T>(lua_tonumber(L, i)); }
};

template <typename T>
struct getter<T, std::enable_if_t<std::is_enum_v<T>>> {
    static bool check(lua_State* L, int i, detail::check_failure& why)
    {
        why = {"number", nullptr};
        return lua_type(L, i) == LUA_TNUMBER;
    }
    // A fraction, NaN or a value beyond 64 bits names no enumerator: it counts as 0.
    static T get(lua_State* L, int i)
    {
        double v = lua_tonumber(L, i);
        if (!detail::whole_int64(v))
            return T{};
        // The value goes through the underlying type, so it need not match a declared enumerator.
        // For example, 7 becomes T(7) even when no enumerator holds 7.
        return static_cast<T>(static_cast<std::underlying_type_t<T>>(static_cast<std::int64_t>(v)));
    }
};

template <typename T>
struct getter<T, std::enable_if_t<detail::string_like<T>>> {
    static bool check(lua_State* L, int i, detail::check_failure& why)
    {
        why = {"string", nullptr};
        return lua_type(L, i) == LUA_TSTRING;
    }
    static T get(lua_State* L, int i)
    {
        std::size_t len = 0;
        // lua_tolstring also accepts a number and, as the Lua API does, turns that stack slot into
        // a string. Any other type gives a null pointer, which becomes an empty std::string or
        // std::string_view, or a null char pointer.
        const char* s = lua_tolstring(L, i, &len);
        if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, std::string_view>)
            return s ? T(s, len) : T();
        else
            return const_cast<T>(s);
    }
};

template <>
struct getter<object> {
    static bool check(lua_State* L, int i, detail::check_failure& why)
    {
        why = {"anything", nullptr};
        // nil and missing arguments are refused, so an object parameter cannot be left out;
        // std::optional<object> can.
        return !lua_isnoneornil(L, i);
    }
    static object get(lua_State* L, int i) { return object(L, i); }
};

template <>
struct getter<reference> {
    static bool check(lua_State* L, int i, detail::check_failure& why) { return getter<object>::check(L, i, why); }
    static reference get(lua_State* L, int i) { return reference(L, i); }
};

template <>
struct getter<lua_nil_t> {
    static bool check(lua_State* L, int i, detail::check_failure& why)
    {
        why = {"nil", nullptr};
        // A missing argument (none) also fits, so a trailing lua_nil_t parameter may be omitted by
        // the caller.
        return lua_isnoneornil(L, i);
    }
    static lua_nil_t get(lua_State*, int) { return lua_nil; }
};

template <typename T>
struct getter<std::optional<T>> {
    static bool check(lua_State* L, int i, detail::check_failure& why)
    {
        // nil or absent always succeeds. Otherwise the inner check decides, and its expected type
        // and detail are what the error reports.
        return lua_isnoneornil(L, i) || getter<T>::check(L, i, why);
    }
    static std::optional<T> get(lua_State* L, int i)
    {
        if (lua_isnoneornil(L, i))
            return std::nullopt;
        return getter<T>::get(L, i);
    }
};

template <>
struct getter<error> {
    static bool check(lua_State* L, int i, detail::check_failure& why) { return getter<std::string>::check(L, i, why); }
    static error get(lua_State* L, int i)
    {
        // lua_tostring converts a number to its text and yields null for tables and other types,
        // which then get the fallback message.
        const char* s = lua_tostring(L, i);
        return error(s ? s : "unknown error (not a string)");
    }
};

// Usertype objects, by reference or by value: a copy of the object is made by the caller.
template <typename T>
struct getter<T, std::enable_if_t<detail::usertype_class<T>>> {
    static bool check(lua_State* L, int i, detail::check_failure& why)
    {
        const char* reason = nullptr;
        // find_object decides whether the value holds a T. The reason it gives becomes the detail
        // of the "userdata" error.
        bool ok = detail::find_object(L, i, &detail::class_of<T>(), &reason) != nullptr;
        why = {"userdata", reason};
        return ok;
    }
    // Returns a reference into the Lua-held object, with no copy made. Without a prior check, a
    // wrong value throws here rather than yielding null.
    static T& get(lua_State* L, int i)
    {
        const char* reason = nullptr;
        void* p = detail::find_object(L, i, &detail::class_of<T>(), &reason);
        if (p == nullptr)
            throw error(std::string("sol: value is not a ") + detail::type_name<T>() + ": " + reason);
        return *static_cast<T*>(p);
    }
};

// --- parameters of bound functions --------------------------------------------------------------

// param<P>: how a parameter of declared type P takes its Lua argument. slots is how many stack
// values it consumes; stored is what is kept between the check and the call; pass turns it into
// the argument.
template <typename P, typename Enable = void>
struct param {
    using value_type = std::remove_cvref_t<P>;
    using stored = std::conditional_t<detail::usertype_class<value_type>, value_type*, value_type>;
    // Each parameter takes one stack slot, so parameter_offsets advances by one per argument.
    static constexpr int slots = 1;
    static bool check(lua_State* L, int i, detail::check_failure& why) { return getter<value_type>::check(L, i, why); }
    // A usertype is kept as a pointer into its userdata and every other type as the converted
    // value. The stored tuple outlives the call, so a const std::string& parameter stays bound
    // while the function runs.
    static stored fetch(lua_State* L, int i)
    {
        if constexpr (detail::usertype_class<value_type>)
            return &getter<value_type>::get(L, i);
        else
            return getter<value_type>::get(L, i);
    }
    static decltype(auto) pass(stored& s)
    {
        // A by-value usertype parameter is copied from *s only at this point; a reference
        // parameter binds straight to the Lua-held object.
        if constexpr (detail::usertype_class<value_type>)
            return static_cast<P>(*s);
        else
            return static_cast<P>(s);
    }
};

// A pointer to a usertype also takes nil (as a null pointer).
template <typename P>
struct param<P, std::enable_if_t<std::is_pointer_v<std::remove_cvref_t<P>> &&
                                 detail::usertype_class<std::remove_cv_t<std::remove_pointer_t<std::remove_cvref_t<P>>>>>> {
    using value_type = std::remove_cv_t<std::remove_pointer_t<std::remove_cvref_t<P>>>;
    using stored = value_type*;
    static constexpr int slots = 1;
    static bool check(lua_State* L, int i, detail::check_failure& why)
    {
        return lua_isnoneornil(L, i) || getter<value_type>::check(L, i, why);
    }
    // nil or a missing argument becomes nullptr; anything else must pass the usertype check.
    static stored fetch(lua_State* L, int i) { return lua_isnoneornil(L, i) ? nullptr : &getter<value_type>::get(L, i); }
    static stored pass(stored& s) { return s; }
};

template <typename P>
struct param<P, std::enable_if_t<std::is_same_v<std::remove_cvref_t<P>, this_state>>> {
    using stored = this_state;
    // Zero slots means the next parameter reads the same stack index. In f(this_state, int), the
    // int comes from the first argument.
    static constexpr int slots = 0;
    static bool check(lua_State*, int, detail::check_failure&) { return true; }
    static stored fetch(lua_State* L, int) { return this_state{L}; }
    static stored pass(stored& s) { return s; }
};

// --- pushes -------------------------------------------------------------------------------------

// pusher<T>::push(L, value) pushes the value and returns how many stack slots it filled.
template <typename T, typename Enable = void>
struct pusher;

template <typename T>
int push(lua_State* L, T&& value);

template <>
struct pusher<bool> {
    static int push(lua_State* L, bool v)
    {
        lua_pushboolean(L, v ? 1 : 0);
        return 1;
    }
};

template <typename T>
struct pusher<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static int push(lua_State* L, T v)
    {
        if constexpr (sizeof(T) >= 8) {
            // A 64-bit value beyond 2^53 has no exact double: refuse it rather than round.
            auto d = static_cast<lua_Number>(v);
            // The round trip catches values that a double cannot hold exactly. 2^53+1 becomes 2^53
            // as a double and differs on return, so it throws. UINT64_MAX becomes 2^64, which
            // whole_int64 refuses.
            if (!detail::whole_int64(d) || static_cast<T>(static_cast<std::int64_t>(d)) != v)
                throw error("integer value will be misrepresented in lua");
        }
        lua_pushnumber(L, static_cast<lua_Number>(v));
        return 1;
    }
};

template <typename T>
struct pusher<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static int push(lua_State* L, T v)
    {
        lua_pushnumber(L, static_cast<lua_Number>(v));
        return 1;
    }
};

template <typename T>
struct pusher<T, std::enable_if_t<std::is_enum_v<T>>> {
    // Pushing through the underlying type means a 64-bit enum goes through the same exactness
    // check.
    static int push(lua_State* L, T v) { return pusher<std::underlying_type_t<T>>::push(L, static_cast<std::underlying_type_t<T>>(v)); }
};

template <typename T>
struct pusher<T, std::enable_if_t<detail::string_like<T>>> {
    static int push(lua_State* L, const T& v)
    {
        if constexpr (std::is_pointer_v<T>) {
            // A null C string is pushed as nil instead of being passed to lua_pushstring.
            if (v == nullptr)
                lua_pushnil(L);
            else
                lua_pushstring(L, v);
        } else {
            // The explicit length keeps embedded zero bytes and works for a string_view that is
            // not zero-terminated.
            lua_pushlstring(L, v.data(), v.size());
        }
        return 1;
    }
};

template <>
struct pusher<lua_nil_t> {
    static int push(lua_State* L, lua_nil_t)
    {
        lua_pushnil(L);
        return 1;
    }
};

template <typename T>
struct pusher<T, std::enable_if_t<std::is_base_of_v<reference, T>>> {
    static int push(lua_State* L, const T& r)
    {
        r.push(L);
        return 1;
    }
};

template <typename T>
struct pusher<std::optional<T>> {
    static int push(lua_State* L, const std::optional<T>& v)
    {
        if (!v) {
            lua_pushnil(L);
            return 1;
        }
        // The inner push may fill more than one slot, for example an optional tuple, and its count
        // is returned unchanged.
        return stack::push(L, *v);
    }
};

template <typename... T>
struct pusher<std::tuple<T...>> {
    template <typename Tuple>
    static int push(lua_State* L, Tuple&& t)
    {
        // The result is the total number of slots, so a nested tuple or pair spreads flat across
        // the stack.
        return std::apply([L](auto&&... v) { return (0 + ... + stack::push(L, std::forward<decltype(v)>(v))); },
                          std::forward<Tuple>(t));
    }
};

template <typename A, typename B>
struct pusher<std::pair<A, B>> {
    template <typename Pair>
    static int push(lua_State* L, Pair&& p)
    {
        // Two statements fix the order: first is always pushed below second.
        int n = stack::push(L, std::forward<Pair>(p).first);
        return n + stack::push(L, std::forward<Pair>(p).second);
    }
};

namespace detail_push {
template <typename F>
void push_function(lua_State* L, F&& f);
}

template <typename T>
int push(lua_State* L, T&& value)
{
    using D = std::decay_t<T>;
    // Only one slot is reserved here; pushes that need more slots reserve them in their own code.
    detail::ensure_stack(L, 1);
    // The order of these branches matters. Pointers and reference wrappers must be borrowed before
    // the usertype_class branch runs, and lua_CFunction must come before callable_value so it is
    // pushed as a plain C function without closure storage.
    if constexpr (std::is_pointer_v<D> && detail::usertype_class<std::remove_cv_t<std::remove_pointer_t<D>>>) {
        detail::push_borrowed(L, value);
        return 1;
    } else if constexpr (detail::is_reference_wrapper<D>::value) {
        detail::push_borrowed(L, &value.get());
        return 1;
    } else if constexpr (detail::usertype_class<D>) {
        // A non-const lvalue is the caller's own object: scripts see that object. Everything
        // else (values, const references) reaches Lua as a copy that Lua owns.
        if constexpr (std::is_lvalue_reference_v<T> && !std::is_const_v<std::remove_reference_t<T>>)
            detail::push_borrowed(L, &value);
        else
            detail::push_owned<D>(L, std::forward<T>(value));
        return 1;
    } else if constexpr (std::is_same_v<D, lua_CFunction>) {
        lua_pushcfunction(L, value);
        return 1;
    } else if constexpr (detail::callable_value<D>) {
        detail_push::push_function(L, std::forward<T>(value));
        return 1;
    } else {
        return pusher<D>::push(L, std::forward<T>(value));
    }
}

template <typename T>
T get(lua_State* L, int index)
{
    using D = std::remove_cvref_t<T>;
    // A usertype pointer read from nil or a missing value becomes nullptr. Otherwise it is the
    // address of the object inside Lua.
    if constexpr (std::is_pointer_v<D> && detail::usertype_class<std::remove_cv_t<std::remove_pointer_t<D>>>)
        return lua_isnoneornil(L, index) ? nullptr : &getter<std::remove_cv_t<std::remove_pointer_t<D>>>::get(L, index);
    else
        return getter<D>::get(L, index);
}

template <typename T>
bool check(lua_State* L, int index)
{
    detail::check_failure why;
    // The check goes through param rather than getter. As a result, a usertype pointer accepts nil
    // and this_state accepts anything.
    return param<T>::check(L, index, why);
}

} // namespace stack

template <typename T>
bool object::is() const
{
    lua_State* L = lua_state();
    if (L == nullptr)
        return false;
    // The guard pops the temporary copy pushed below once the check returns.
    detail::stack_guard guard(L);
    push(L);
    return stack::check<T>(L, -1);
}

template <typename T>
T object::as() const
{
    lua_State* L = lua_state();
    if (L == nullptr)
        throw error("sol: object holds no value");
    detail::stack_guard guard(L);
    // The value is converted while the temporary copy is on the stack, and the guard pops that
    // copy afterwards.
    push(L);
    return stack::get<T>(L, -1);
}

template <typename T>
object make_object(lua_State* L, T&& value)
{
    // A value that pushes several slots, such as a pair, leaves only the top one referenced:
    // std::pair{1, 2} yields an object holding 2.
    detail::stack_guard guard(L);
    stack::push(L, std::forward<T>(value));
    // The reference is taken before the guard pops the pushed values, so the object keeps the
    // value alive in the registry.
    return object(L, -1);
}

} // namespace sol
