#pragma once
// Plain vocabulary of the binding layer: Lua type tags, library ids, tags used when declaring
// usertypes, and the error type.
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>

#include <lua.hpp>

namespace sol {

enum class type : int {
    none = LUA_TNONE,
    lua_nil = LUA_TNIL,
    boolean = LUA_TBOOLEAN,
    lightuserdata = LUA_TLIGHTUSERDATA,
    number = LUA_TNUMBER,
    string = LUA_TSTRING,
    table = LUA_TTABLE,
    function = LUA_TFUNCTION,
    userdata = LUA_TUSERDATA,
    thread = LUA_TTHREAD,
};

enum class call_status : int {
    ok = 0,
    yielded = LUA_YIELD,
    runtime = LUA_ERRRUN,
    memory = LUA_ERRMEM,
    handler = LUA_ERRERR,
    syntax = LUA_ERRSYNTAX,
    file = LUA_ERRFILE,
};

enum class load_mode { any, text, binary };

enum class lib {
    base,
    package,
    coroutine,
    string,
    os,
    math,
    table,
    debug,
    bit32,
    io,
    ffi,
    jit,
    utf8,
};

// nil as a value that can be pushed, stored and compared against.
struct lua_nil_t {
    friend bool operator==(lua_nil_t, lua_nil_t) { return true; }
};
inline constexpr lua_nil_t lua_nil{};
inline constexpr lua_nil_t nil{};

// A parameter of this type takes no Lua argument: it receives the calling state.
struct this_state {
    lua_State* L = nullptr;
    operator lua_State*() const { return L; }
    lua_State* lua_state() const { return L; }
};

class error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// --- tags for new_usertype ------------------------------------------------------------------

struct no_construction {};
inline constexpr no_construction no_constructor{};

struct base_classes_tag {};
inline constexpr base_classes_tag base_classes{};

template <typename... Bases>
struct bases {};

template <typename... Signatures>
struct constructors {};

enum class meta_function {
    index,
    new_index,
    call,
    to_string,
    equal_to,
    less_than,
    less_than_or_equal_to,
    length,
    unary_minus,
    addition,
    subtraction,
    multiplication,
    division,
    concatenation,
    pairs,
};

const char* meta_function_name(meta_function mf);

// Several callables under one name; a call picks the first whose arity and types fit.
template <typename... Functions>
struct overload_set {
    std::tuple<Functions...> functions;
};

template <typename... Functions>
overload_set<std::decay_t<Functions>...> overload(Functions&&... functions)
{
    return {{std::forward<Functions>(functions)...}};
}

// A member seen through a getter and an optional setter. A getter without an object parameter
// makes a property of the type table itself.
struct no_setter {};

template <typename Getter, typename Setter>
struct property_wrapper {
    Getter getter;
    Setter setter;
};

template <typename Getter>
property_wrapper<std::decay_t<Getter>, no_setter> property(Getter&& getter)
{
    return {std::forward<Getter>(getter), {}};
}

template <typename Getter, typename Setter>
property_wrapper<std::decay_t<Getter>, std::decay_t<Setter>> property(Getter&& getter, Setter&& setter)
{
    return {std::forward<Getter>(getter), std::forward<Setter>(setter)};
}

template <typename Getter>
property_wrapper<std::decay_t<Getter>, no_setter> readonly_property(Getter&& getter)
{
    return {std::forward<Getter>(getter), {}};
}

// A member variable that scripts may read but not write.
template <typename Member>
struct readonly_wrapper {
    Member member;
};

template <typename Member>
readonly_wrapper<Member> readonly(Member member)
{
    return {member};
}

} // namespace sol
