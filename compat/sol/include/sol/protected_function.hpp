#pragma once
// Calling Lua from C++: every call is protected and runs under an error handler (by default the
// one that appends a stack traceback to the message).
#include <utility>

#include "sol/call.hpp"

namespace sol {

// The values a protected call left on the stack; they are removed when the result goes.
class protected_function_result {
public:
    protected_function_result() = default;
    protected_function_result(lua_State* L, int index, int count, call_status status)
        : L_(L), index_(index), count_(count), status_(status)
    {
    }
    protected_function_result(protected_function_result&& other) noexcept { *this = std::move(other); }
    protected_function_result& operator=(protected_function_result&& other) noexcept;
    protected_function_result(const protected_function_result&) = delete;
    protected_function_result& operator=(const protected_function_result&) = delete;
    ~protected_function_result() { release(); }

    bool valid() const noexcept { return status_ == call_status::ok; }
    call_status status() const noexcept { return status_; }
    int return_count() const noexcept { return count_; }
    lua_State* lua_state() const noexcept { return L_; }
    int stack_index() const noexcept { return index_; }

    type get_type(int i = 0) const { return i < count_ ? static_cast<type>(lua_type(L_, index_ + i)) : type::none; }

    // The i-th value (0 = first); nil when the call left fewer.
    template <typename T>
    T get(int i = 0) const
    {
        if (i >= count_) {
            detail::stack_guard guard(L_);
            lua_pushnil(L_);
            return stack::get<T>(L_, -1);
        }
        return stack::get<T>(L_, index_ + i);
    }

    template <typename T>
    operator T() const
    {
        return get<T>();
    }

private:
    void release() noexcept;

    lua_State* L_ = nullptr;
    int index_ = 0;
    int count_ = 0;
    call_status status_ = call_status::ok;
};

class protected_function : public reference {
public:
    protected_function() = default;
    // The function at index, with the state's default error handler.
    protected_function(lua_State* L, int index);
    protected_function(reference function, reference handler)
        : reference(std::move(function)), error_handler(std::move(handler))
    {
    }

    template <typename... Args>
    protected_function_result operator()(Args&&... args) const
    {
        lua_State* L = lua_state();
        if (L == nullptr)
            throw error("sol: call of an empty function reference");
        int base = lua_gettop(L);
        int pushed = 0;
        try {
            detail::ensure_stack(L, 2);
            if (error_handler.valid())
                error_handler.push(L);
            push(L);
            pushed = (0 + ... + stack::push(L, std::forward<Args>(args)));
        } catch (...) {
            lua_settop(L, base);
            throw;
        }
        return finish_call(L, base, pushed);
    }

    template <typename... Args>
    protected_function_result call(Args&&... args) const
    {
        return (*this)(std::forward<Args>(args)...);
    }

    // The error handler that the next call runs its failures through; empty means none.
    reference error_handler;

private:
    protected_function_result finish_call(lua_State* L, int base, int argument_count) const;
};

// The default message handler: the error text followed by a stack traceback.
int default_traceback_error_handler(lua_State* L);

namespace detail {
reference default_error_handler(lua_State* L);
}

namespace stack {

template <>
struct getter<protected_function> {
    static bool check(lua_State* L, int i, detail::check_failure& why)
    {
        why = {"anything", nullptr};
        return detail::is_callable(L, i);
    }
    static protected_function get(lua_State* L, int i) { return protected_function(L, i); }
};

} // namespace stack

// Calling through a protected function is the only kind of call this layer offers.
using function = protected_function;
using safe_function = protected_function;

} // namespace sol
