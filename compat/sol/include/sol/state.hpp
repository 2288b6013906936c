#pragma once
// The Lua state: a view over any lua_State, and the owning state with the layer's defaults.
#include <initializer_list>
#include <string>
#include <string_view>

#include "sol/usertype.hpp"

namespace sol {

// A compiled chunk, or why it did not compile.
class load_result {
public:
    load_result(call_status status, protected_function chunk, std::string message)
        : status_(status), chunk_(std::move(chunk)), message_(std::move(message))
    {
    }
    bool valid() const noexcept { return status_ == call_status::ok; }
    call_status status() const noexcept { return status_; }
    const std::string& error_message() const noexcept { return message_; }

    template <typename T>
    T get() const
    {
        if constexpr (std::is_same_v<T, error>)
            return error(message_);
        else
            return object(chunk_).as<T>();
    }
    operator protected_function() const { return chunk_; }

private:
    call_status status_;
    protected_function chunk_;
    std::string message_;
};

class state_view {
public:
    state_view(lua_State* L);

    lua_State* lua_state() const noexcept { return L_; }
    operator lua_State*() const noexcept { return L_; }

    table globals() const;
    table registry() const;

    template <typename Key>
    table_proxy<std::decay_t<Key>> operator[](Key&& key) const
    {
        return globals()[std::forward<Key>(key)];
    }
    template <typename... KeysAndValues>
    void set(KeysAndValues&&... items) const
    {
        globals().set(std::forward<KeysAndValues>(items)...);
    }
    template <typename T, typename Key>
    T get(Key&& key) const
    {
        return globals().get<T>(std::forward<Key>(key));
    }
    template <typename Key, typename Function>
    void set_function(Key&& key, Function&& fn) const
    {
        globals().set_function(std::forward<Key>(key), std::forward<Function>(fn));
    }
    template <typename T, typename... Args>
    usertype<T> new_usertype(std::string_view name, Args&&... args) const
    {
        return globals().new_usertype<T>(name, std::forward<Args>(args)...);
    }
    template <bool ReadOnly = true, typename Value>
    table new_enum(std::string_view name, std::initializer_list<std::pair<std::string_view, Value>> items) const
    {
        return globals().new_enum<ReadOnly>(name, items);
    }

    table create_table(int array_size = 0, int hash_size = 0) const;
    table create_named_table(std::string_view name) const { return globals().create_named(name); }

    // Opens the given libraries (all when none is named); see the layer's header for LuaJIT.
    void open_libraries(std::initializer_list<lib> libraries) const;
    template <typename... Libs>
    void open_libraries(Libs... libraries) const
    {
        open_libraries({libraries...});
    }

    // Compiles code. An empty chunk name names the chunk after the code itself (its first 508
    // characters, then "..." when it is longer).
    load_result load(std::string_view code, const std::string& chunk_name = "", load_mode mode = load_mode::any) const;
    load_result load_file(const std::string& path, load_mode mode = load_mode::any) const;
    // Compiles and runs code; a compile error comes back as a failed result.
    protected_function_result safe_script(std::string_view code, const std::string& chunk_name = "") const;

    void collect_garbage() const { lua_gc(L_, LUA_GCCOLLECT, 0); }

private:
    lua_State* L_;
};

// The owning state: the panic function throws error, and protected functions made in it use
// the traceback handler.
class state : public state_view {
public:
    state();
    ~state();
    state(const state&) = delete;
    state& operator=(const state&) = delete;
};

// Runs body inside a protected call, so that a Lua error raised by the C API (memory, a
// metamethod) cannot reach the panic function. The result is empty on success, else the message.
std::optional<std::string> protected_run(lua_State* L, const std::function<void()>& body);

} // namespace sol
