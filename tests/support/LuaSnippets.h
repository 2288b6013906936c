#pragma once
// Running Lua test snippets in a state (header only: for targets that link the binding layer).
#include <string>

#include <gtest/gtest.h>
#include <sol/sol.hpp>

namespace testsupport {

// Runs code as a chunk and returns its first result as T; a failure fails the test.
template <typename T>
T runLua(sol::state_view lua, const std::string& code)
{
    auto result = lua.safe_script(code);
    if (!result.valid()) {
        ADD_FAILURE() << "script failed: " << result.template get<std::string>() << "\n" << code;
        return T{};
    }
    return result.template get<T>();
}

// The message that the statements raise, caught by pcall (so without a traceback); empty when
// they raise nothing.
inline std::string luaErrorOf(sol::state_view lua, const std::string& statements)
{
    return runLua<std::string>(lua, "local ok, e = pcall(function() " + statements + " end)\n"
                                    "if ok then return '' end return tostring(e)");
}

} // namespace testsupport
