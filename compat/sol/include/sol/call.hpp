#pragma once
// Calling C++ from Lua: each bound callable becomes a C closure that checks its arguments by
// position, calls, and pushes the results. C++ exceptions become Lua errors carrying their text.
#include <array>
#include <exception>
#include <functional>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

#include "sol/stack.hpp"

namespace sol::detail {

template <typename... T>
struct type_list {
    static constexpr std::size_t size = sizeof...(T);
};

// What a callable takes and returns. Member functions name their class in owner.
template <typename F>
struct callable_traits;

template <typename R, typename... A>
struct callable_traits<R(A...)> {
    using result = R;
    using args = type_list<A...>;
    using owner = void;
};
template <typename R, typename... A>
struct callable_traits<R(A...) noexcept> : callable_traits<R(A...)> {};
template <typename R, typename... A>
struct callable_traits<R (*)(A...)> : callable_traits<R(A...)> {};
template <typename R, typename... A>
struct callable_traits<R (*)(A...) noexcept> : callable_traits<R(A...)> {};

template <typename R, typename C, typename... A>
struct member_traits {
    using result = R;
    using args = type_list<A...>;
    using owner = C;
};
template <typename R, typename C, typename... A>
struct callable_traits<R (C::*)(A...)> : member_traits<R, C, A...> {};
template <typename R, typename C, typename... A>
struct callable_traits<R (C::*)(A...) const> : member_traits<R, const C, A...> {};
template <typename R, typename C, typename... A>
struct callable_traits<R (C::*)(A...) noexcept> : member_traits<R, C, A...> {};
template <typename R, typename C, typename... A>
struct callable_traits<R (C::*)(A...) const noexcept> : member_traits<R, const C, A...> {};

// Function objects are called like free functions.
template <typename F>
    requires has_call_operator<F>
struct callable_traits<F> {
    using inner = callable_traits<decltype(&F::operator())>;
    using result = typename inner::result;
    using args = typename inner::args;
    using owner = void;
};

template <typename F>
using traits_of = callable_traits<std::remove_cvref_t<F>>;

template <typename F>
inline constexpr bool is_member_call = !std::is_void_v<typename traits_of<F>::owner>;

// Stack positions of each parameter, counted from the first argument.
template <typename... A>
constexpr std::array<int, sizeof...(A) + 1> parameter_offsets()
{
    std::array<int, sizeof...(A) + 1> offsets{};
    int slots[] = {stack::param<A>::slots..., 0};
    for (std::size_t i = 0; i < sizeof...(A); ++i)
        offsets[i + 1] = offsets[i] + slots[i];
    return offsets;
}

template <typename P>
typename stack::param<P>::stored fetch_checked(lua_State* L, int index, int report_offset, const std::string& signature)
{
    check_failure why;
    if (!stack::param<P>::check(L, index, why))
        throw_argument_error(L, index, index + report_offset, why, signature);
    return stack::param<P>::fetch(L, index);
}

// Checks and converts the arguments from index first on, then calls fn with them.
template <typename... A, typename Fn, std::size_t... I>
decltype(auto) invoke_checked([[maybe_unused]] lua_State* L, [[maybe_unused]] int first,
                              [[maybe_unused]] int report_offset, const std::string& signature, Fn&& fn,
                              type_list<A...>, std::index_sequence<I...>)
{
    [[maybe_unused]] constexpr auto offsets = parameter_offsets<A...>();
    // Braced initialisation evaluates in order, so the first bad argument is the one reported.
    std::tuple<typename stack::param<A>::stored...> stored{
        fetch_checked<A>(L, first + offsets[I], report_offset, signature)...};
    return std::invoke(std::forward<Fn>(fn), stack::param<A>::pass(std::get<I>(stored))...);
}

template <typename... A, std::size_t... I>
bool arguments_match([[maybe_unused]] lua_State* L, [[maybe_unused]] int first, int count, type_list<A...>,
                     std::index_sequence<I...>)
{
    constexpr auto offsets = parameter_offsets<A...>();
    if (offsets[sizeof...(A)] != count)
        return false;
    check_failure why;
    return (stack::param<A>::check(L, first + offsets[I], why) && ...);
}

inline constexpr const char* nil_self_message =
    "sol: received nil for 'self' argument (use ':' for accessing member functions, make sure member "
    "variables are preceeded by the actual object with '.' syntax)";

// One callable bound for calls from Lua, its arguments starting at stack index first.
template <typename F>
struct binding {
    using traits = traits_of<F>;
    using args = typename traits::args;
    using result = typename traits::result;
    static constexpr bool member = is_member_call<F>;

    static const std::string& signature()
    {
        static const std::string text = [] {
            return [&]<typename... A>(type_list<A...>) { return signature_text<result, A...>(); }(args{});
        }();
        return text;
    }

    // report_offset shifts the positions that argument errors name.
    static int call(lua_State* L, F& f, int first, int report_offset = 0)
    {
        if constexpr (member) {
            using owner = std::remove_const_t<typename traits::owner>;
            // A method called with '.' gets its first argument as self, whatever that is.
            check_failure why;
            if (lua_isnoneornil(L, first) || !stack::getter<owner>::check(L, first, why))
                throw error(nil_self_message);
            owner& self = stack::getter<owner>::get(L, first);
            auto on_self = [&](auto&&... a) -> decltype(auto) { return (self.*f)(std::forward<decltype(a)>(a)...); };
            return invoke_and_push(L, first + 1, report_offset, on_self);
        } else {
            return invoke_and_push(L, first, report_offset, f);
        }
    }

    template <typename Fn>
    static int invoke_and_push(lua_State* L, int first, int report_offset, Fn&& fn)
    {
        using seq = std::make_index_sequence<args::size>;
        if constexpr (std::is_void_v<result>) {
            invoke_checked(L, first, report_offset, signature(), std::forward<Fn>(fn), args{}, seq{});
            return 0;
        } else {
            return stack::push(L, invoke_checked(L, first, report_offset, signature(), std::forward<Fn>(fn), args{}, seq{}));
        }
    }

    static bool matches(lua_State* L, int first, int count)
    {
        using seq = std::make_index_sequence<args::size>;
        if constexpr (member) {
            using owner = std::remove_const_t<typename traits::owner>;
            check_failure why;
            return count >= 1 && stack::getter<owner>::check(L, first, why) &&
                   arguments_match(L, first + 1, count - 1, args{}, seq{});
        } else {
            return arguments_match(L, first, count, args{}, seq{});
        }
    }
};

// Runs body and turns a C++ exception into a Lua error with its text. lua_error is called only
// after the handler has finished, so no C++ exception is in flight while Lua unwinds.
template <typename Body>
int run_guarded(lua_State* L, Body&& body)
{
    bool failed = false;
    int results = 0;
    try {
        results = body();
    } catch (const std::exception& e) {
        lua_pushstring(L, e.what());
        failed = true;
    }
    if (failed)
        return lua_error(L);
    return results;
}

// The callable lives in a userdata (upvalue 1) whose finaliser destroys it.
template <typename F>
F& stored_callable(lua_State* L)
{
    return *static_cast<F*>(lua_touserdata(L, lua_upvalueindex(1)));
}

template <typename F>
void push_callable_storage(lua_State* L, F&& f)
{
    using D = std::decay_t<F>;
    ensure_stack(L, 3);
    void* block = lua_newuserdata(L, sizeof(D));
    new (block) D(std::forward<F>(f));
    if constexpr (!std::is_trivially_destructible_v<D>) {
        lua_createtable(L, 0, 1);
        lua_pushcfunction(L, [](lua_State* S) -> int {
            static_cast<D*>(lua_touserdata(S, 1))->~D();
            return 0;
        });
        lua_setfield(L, -2, "__gc");
        lua_setmetatable(L, -2);
    }
}

template <typename F>
int function_entry(lua_State* L)
{
    return run_guarded(L, [L] { return binding<F>::call(L, stored_callable<F>(L), 1); });
}

template <typename... F, std::size_t... I>
int call_first_match(lua_State* L, std::tuple<F...>& candidates, int first, int count, std::index_sequence<I...>)
{
    int results = -1;
    // The fold stops at the first candidate that takes the arguments.
    static_cast<void>(((results < 0 && binding<F>::matches(L, first, count)
                            ? (results = binding<F>::call(L, std::get<I>(candidates), first), true)
                            : false) ||
                       ...));
    if (results < 0)
        throw_no_matching_call();
    return results;
}

template <typename... F>
int overload_entry(lua_State* L)
{
    return run_guarded(L, [L] {
        auto& set = stored_callable<overload_set<F...>>(L);
        return call_first_match(L, set.functions, 1, lua_gettop(L), std::index_sequence_for<F...>{});
    });
}

template <typename F>
void push_function(lua_State* L, F&& f)
{
    using D = std::decay_t<F>;
    if constexpr (is_overload_set<D>::value) {
        push_callable_storage(L, std::forward<F>(f));
        [&]<typename... G>(std::type_identity<overload_set<G...>>) {
            lua_pushcclosure(L, &overload_entry<G...>, 1);
        }(std::type_identity<D>{});
    } else {
        push_callable_storage(L, std::forward<F>(f));
        lua_pushcclosure(L, &function_entry<D>, 1);
    }
}

} // namespace sol::detail

namespace sol::stack::detail_push {
template <typename F>
void push_function(lua_State* L, F&& f)
{
    sol::detail::push_function(L, std::forward<F>(f));
}
} // namespace sol::stack::detail_push
