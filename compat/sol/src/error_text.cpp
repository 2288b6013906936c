// The texts of the errors that bindings raise.
#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "sol/usertype.hpp"

namespace sol {

namespace detail {

std::string demangle(const char* mangled)
{
    // __cxa_demangle returns a malloc'd buffer, so the unique_ptr frees it with std::free. Any
    // nonzero status or null result falls back to the mangled text unchanged.
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(mangled);
}

std::string received_type_name(lua_State* L, int index)
{
    // A userdata with a __name metafield, such as a registered usertype, is reported by that name.
    // A non-string __name gives "userdata". luaL_getmetafield pushes only when it finds the field,
    // so the pop is needed only on this path.
    if (lua_type(L, index) == LUA_TUSERDATA && luaL_getmetafield(L, index, "__name")) {
        std::string name = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "userdata";
        lua_pop(L, 1);
        return name;
    }
    return lua_typename(L, lua_type(L, index));
}

void throw_argument_error(lua_State* L, int index, int reported_index, const check_failure& why,
                          const std::string& signature)
{
    // reported_index is printed, while index is used to read the value, so the two can differ.
    // With a null detail the text reads like "stack index 2, expected number, received string:
    // (bad argument into 'f')".
    std::string text = "stack index " + std::to_string(reported_index) + ", expected " +
                       (why.expected ? why.expected : "anything") + ", received " + received_type_name(L, index) +
                       ": ";
    if (why.detail != nullptr)
        text += std::string(why.detail) + " ";
    text += "(bad argument into '" + signature + "')";
    throw error(text);
}

void throw_no_matching_call()
{
    throw error("sol: no matching function call takes this number of arguments and the specified types");
}

void throw_not_constructible()
{
    throw error("sol: cannot call this constructor (tagged as non-constructible)");
}

void throw_nil_self_access()
{
    throw error("sol: 'self' argument is lua_nil (bad '.' access?)");
}

void ensure_stack(lua_State* L, int slots)
{
    if (!lua_checkstack(L, slots))
        throw error("stack overflow (not enough space left on Lua stack to push valuees)");
}

} // namespace detail

const char* meta_function_name(meta_function mf)
{
    switch (mf) {
    case meta_function::index: return "__index";
    case meta_function::new_index: return "__newindex";
    case meta_function::call: return "__call";
    case meta_function::to_string: return "__tostring";
    case meta_function::equal_to: return "__eq";
    case meta_function::less_than: return "__lt";
    case meta_function::less_than_or_equal_to: return "__le";
    case meta_function::length: return "__len";
    case meta_function::unary_minus: return "__unm";
    case meta_function::addition: return "__add";
    case meta_function::subtraction: return "__sub";
    case meta_function::multiplication: return "__mul";
    case meta_function::division: return "__div";
    case meta_function::concatenation: return "__concat";
    case meta_function::pairs: return "__pairs";
    }
    // Reached only for a value outside the listed enumerators.
    return "__index";
}

} // namespace sol
