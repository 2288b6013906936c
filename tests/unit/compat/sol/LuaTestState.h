#pragma once
// A state with every library open, and short ways to run test snippets in it.
#include <string>

#include <gtest/gtest.h>

#include <sol/sol.hpp>

namespace soltest {

class LuaTestState : public ::testing::Test {
protected:
    LuaTestState() { lua.open_libraries(); }

    // Runs code as a chunk and returns its first result as T; a failure fails the test.
    template <typename T>
    T run(const std::string& code)
    {
        auto result = lua.safe_script(code);
        if (!result.valid()) {
            ADD_FAILURE() << "script failed: " << result.get<std::string>() << "\n" << code;
            return T{};
        }
        return result.get<T>();
    }

    // The message that the statements raise, caught by pcall (so without a traceback); empty
    // when they raise nothing.
    std::string errorOf(const std::string& statements)
    {
        return run<std::string>("local ok, e = pcall(function() " + statements + " end)\n"
                                "if ok then return '' end return tostring(e)");
    }

    sol::state lua;
};

} // namespace soltest
