#pragma once
// A state with every library open, and short ways to run test snippets in it.
#include <string>

#include "LuaSnippets.h"

namespace soltest {

class LuaTestState : public ::testing::Test {
protected:
    LuaTestState() { lua.open_libraries(); }

    template <typename T>
    T run(const std::string& code)
    {
        return testsupport::runLua<T>(lua, code);
    }

    std::string errorOf(const std::string& statements) { return testsupport::luaErrorOf(lua, statements); }

    sol::state lua;
};

} // namespace soltest
