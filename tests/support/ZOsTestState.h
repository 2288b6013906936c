#pragma once
// A Lua state with the zos module, as the script host makes it, for tests of its tables (the
// test links the engine).
#include <string>

#include <gtest/gtest.h>
#include <sol/sol.hpp>

#include "bindings/zos/ZOsBindModLua.h"

namespace zostest {

class ZOsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        lua.open_libraries();
        ZOsBindModLua::instance()->init_lua_module(&lua);
    }

    template <typename T>
    T run(const std::string& code)
    {
        auto result = lua.safe_script(code);
        EXPECT_TRUE(result.valid()) << code << "\n" << result.get<std::string>();
        return result.get<T>();
    }
    void run(const std::string& code) { run<sol::object>(code); }

    // The message of the error the code raises, empty when it raises none.
    std::string errorOf(const std::string& code)
    {
        return run<std::string>("local ok, message = pcall(function() " + code +
                                " end) return ok and '' or tostring(message)");
    }

    sol::state lua;
};

} // namespace zostest
