// Protected calls into Lua and their error handler.
#include "sol/state.hpp"

namespace sol {

namespace {
// Only the address matters: it is the registry key of the default handler.
char default_handler_key;
}

int default_traceback_error_handler(lua_State* L)
{
    const char* message = "An unknown error has triggered the default error handler";
    int t = lua_type(L, 1);
    // Only strings and numbers are turned into text. Any other error value, such as a table or
    // nil, gets the fixed message before the traceback is appended.
    if (t == LUA_TSTRING || t == LUA_TNUMBER)
        message = lua_tostring(L, 1);
    luaL_traceback(L, L, message, 1);
    return 1;
}

namespace detail {

reference default_error_handler(lua_State* L)
{
    lua_pushlightuserdata(L, &default_handler_key);
    lua_rawget(L, LUA_REGISTRYINDEX);
    reference handler(L, -1);
    lua_pop(L, 1);
    return handler;
}

void install_default_error_handler(lua_State* L)
{
    lua_pushlightuserdata(L, &default_handler_key);
    lua_pushcfunction(L, &default_traceback_error_handler);
    lua_rawset(L, LUA_REGISTRYINDEX);
}

} // namespace detail

// The values this result still holds are popped before the other's are taken over. Zeroing
// other.count_ makes the moved-from result's release a no-op.
protected_function_result& protected_function_result::operator=(protected_function_result&& other) noexcept
{
    if (this != &other) {
        release();
        L_ = other.L_;
        index_ = other.index_;
        count_ = other.count_;
        status_ = other.status_;
        other.L_ = nullptr;
        other.count_ = 0;
    }
    return *this;
}

void protected_function_result::release() noexcept
{
    if (L_ == nullptr || count_ == 0)
        return;
    // When the results sit at the top, one settop drops them all. Otherwise each lua_remove at
    // index_ shifts the next result down into that slot. Example: index_ 3, count_ 2, top 4 gives
    // settop(2).
    if (lua_gettop(L_) == index_ + count_ - 1) {
        lua_settop(L_, index_ - 1);
    } else {
        for (int i = 0; i < count_; ++i)
            lua_remove(L_, index_);
    }
    count_ = 0;
}

protected_function::protected_function(lua_State* L, int index)
    : reference(L, index), error_handler(detail::default_error_handler(L))
{
}

protected_function_result protected_function::finish_call(lua_State* L, int base, int argument_count) const
{
    bool has_handler = error_handler.valid();
    // The handler is expected at base+1, below the function and its arguments. It stays there
    // after lua_pcall and is removed so the results start at base+1.
    int status = lua_pcall(L, argument_count, LUA_MULTRET, has_handler ? base + 1 : 0);
    if (has_handler)
        lua_remove(L, base + 1);
    int count = lua_gettop(L) - base;
    return protected_function_result(L, base + 1, count, static_cast<call_status>(status));
}

namespace {

struct protected_body {
    const std::function<void()>* body;
    std::string failure;
    bool failed = false;
};

int run_body(lua_State* L)
{
    auto* call = static_cast<protected_body*>(lua_touserdata(L, 1));
    // The light userdata argument is dropped, so the body starts on an empty stack.
    lua_settop(L, 0);
    // Only std::exception is caught here, so that it does not unwind through lua_cpcall.
    try {
        (*call->body)();
    } catch (const std::exception& e) {
        call->failure = e.what();
        call->failed = true;
    }
    return 0;
}

} // namespace

std::optional<std::string> protected_run(lua_State* L, const std::function<void()>& body)
{
    protected_body call{&body, {}};
    int top = lua_gettop(L);
    // A Lua error raised inside the body gives a nonzero status with the message on top. Both
    // paths restore the caller's top.
    int status = lua_cpcall(L, &run_body, &call);
    if (status != 0) {
        const char* message = lua_tostring(L, -1);
        std::string text = message ? message : "unknown error (not a string)";
        lua_settop(L, top);
        return text;
    }
    lua_settop(L, top);
    // A Lua error is reported first. The caught C++ failure is reported only when Lua finished
    // normally.
    if (call.failed)
        return call.failure;
    return std::nullopt;
}

} // namespace sol
