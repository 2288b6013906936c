// States, chunk loading and the panic function.
#include "sol/state.hpp"

namespace sol {

namespace detail {
void install_default_error_handler(lua_State* L);
}

namespace {

// Reached only by a Lua error outside any protected call, which this layer avoids; the C++
// caller gets an exception rather than a process exit.
int throw_on_panic(lua_State* L)
{
    // The error value is at the top. A non-string value gives the fallback text.
    const char* message = lua_tostring(L, -1);
    throw error(std::string("lua: error: ") + (message ? message : "unexpected error"));
}

const char* mode_text(load_mode mode)
{
    switch (mode) {
    case load_mode::text: return "t";
    case load_mode::binary: return "b";
    case load_mode::any: break;
    }
    return "bt";
}

// Code used as its own chunk name is cut to this many characters, followed by "...".
constexpr std::size_t chunk_name_length = 508;

// Example: with an empty chunk_name and 600 characters of code, the name is the first 508
// characters plus "...", 511 characters in all.
std::string chunk_name_for(std::string_view code, const std::string& chunk_name)
{
    if (!chunk_name.empty())
        return chunk_name;
    if (code.size() <= chunk_name_length)
        return std::string(code);
    return std::string(code.substr(0, chunk_name_length)) + "...";
}

load_result take_load_result(lua_State* L, int status)
{
    if (status == 0) {
        // The chunk is held by a registry reference before it is popped, so loading leaves the
        // stack as it found it.
        protected_function chunk(L, -1);
        lua_pop(L, 1);
        return load_result(call_status::ok, std::move(chunk), {});
    }
    // The text is copied before the pop, because the pointer from lua_tostring need not outlive
    // the value.
    const char* message = lua_tostring(L, -1);
    std::string text = message ? message : "unknown error (not a string)";
    lua_pop(L, 1);
    return load_result(static_cast<call_status>(status), {}, std::move(text));
}

} // namespace

state_view::state_view(lua_State* L) : L_(L)
{
    if (L_ == nullptr)
        throw error("sol: state_view over a null lua_State");
}

table state_view::globals() const
{
    detail::stack_guard guard(L_);
    lua_pushvalue(L_, LUA_GLOBALSINDEX);
    return table(L_, -1);
}

table state_view::registry() const
{
    detail::stack_guard guard(L_);
    lua_pushvalue(L_, LUA_REGISTRYINDEX);
    return table(L_, -1);
}

table state_view::create_table(int array_size, int hash_size) const
{
    detail::stack_guard guard(L_);
    lua_createtable(L_, array_size, hash_size);
    return table(L_, -1);
}

load_result state_view::load(std::string_view code, const std::string& chunk_name, load_mode mode) const
{
    // One slot is reserved for the chunk or the error message that loading pushes.
    detail::ensure_stack(L_, 1);
    std::string name = chunk_name_for(code, chunk_name);
    int status = luaL_loadbufferx(L_, code.data(), code.size(), name.c_str(), mode_text(mode));
    return take_load_result(L_, status);
}

load_result state_view::load_file(const std::string& path, load_mode mode) const
{
    detail::ensure_stack(L_, 1);
    int status = luaL_loadfilex(L_, path.c_str(), mode_text(mode));
    return take_load_result(L_, status);
}

protected_function_result state_view::safe_script(std::string_view code, const std::string& chunk_name) const
{
    load_result loaded = load(code, chunk_name);
    if (!loaded.valid()) {
        // A load failure becomes a result whose single value is the message, the same shape as a
        // failed run. The caller's stack then holds that message until the result is released.
        int base = lua_gettop(L_);
        lua_pushlstring(L_, loaded.error_message().data(), loaded.error_message().size());
        return protected_function_result(L_, base + 1, 1, loaded.status());
    }
    protected_function chunk = loaded;
    return chunk();
}

state::state() : state_view(luaL_newstate())
{
    // The panic function, the main thread and the default error handler are set up before any
    // other use. default_error_handler reads that registry key when a protected_function is made.
    lua_atpanic(lua_state(), &throw_on_panic);
    detail::remember_main_thread(lua_state());
    detail::install_default_error_handler(lua_state());
}

state::~state()
{
    // lua_close runs __gc for every remaining userdata, so owned usertype objects are destroyed
    // here.
    lua_close(lua_state());
}

} // namespace sol
