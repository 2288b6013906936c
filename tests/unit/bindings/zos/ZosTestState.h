#pragma once
// A state with the zos tables event, hotkey and input registered under the global zos, and
// short ways to run snippets and to read what the engine logged meanwhile. Like the program's,
// the state lives as long as the process: handlers that the process-wide registry still holds
// must never outlive it. Each test unregisters what it registered.
#include <string>
#include <utility>

#include "CapturedLog.h"
#include "LuaSnippets.h"

#include "bindings/zos/OsBindEvent.h"
#include "bindings/zos/OsBindHotkey.h"
#include "bindings/zos/OsBindInput.h"

namespace zostest {

class ZosTestState : public ::testing::Test {
protected:
    ZosTestState() : lua(sharedState()) {}

    static sol::state& sharedState()
    {
        static sol::state* state = [] {
            auto* made = new sol::state();
            made->open_libraries();
            sol::table zos = made->create_named_table("zos");
            os_bind_input(*made, zos);
            os_bind_event(*made, zos);
            os_bind_hotkey(*made, zos);
            return made;
        }();
        return *state;
    }

    template <typename T>
    T run(const std::string& code)
    {
        return testsupport::runLua<T>(lua, code);
    }

    std::string errorOf(const std::string& statements) { return testsupport::luaErrorOf(lua, statements); }

    // What the engine logged while fn ran.
    template <typename Fn>
    std::string logOf(Fn&& fn)
    {
        return testsupport::logOf(std::forward<Fn>(fn));
    }

    sol::state& lua;
};

} // namespace zostest
