// Scripts' print and Log.Message lines reach the script log at the level their type names;
// the bindings' own faults reach the engine log.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <RmlSolLua/RmlSolLua.h>
#include <RmlUi/Core.h>
#include <sol/sol.hpp>

#include "gui/GuiHostLog.h"

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// The host log is set before the bindings are initialised; the cases show that Log.Message types 0
// and 5 and plain print become debug, 1 error, 3 warning and 4 info, each line prefixed
// "[script]".
TEST(GuiHostLog, ScriptLinesGoToTheScriptLogAtTheirLevel)
{
    sol::state lua;
    lua.open_libraries();
    GuiHostLog host_log;
    Rml::Initialise();
    Rml::SolLua::SetHostLog(&host_log);
    Rml::SolLua::Initialise(lua);
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"print('printed')", "[script] [debug] printed"},
        {"Log.Message(0, 'always')", "[script] [debug] always"},
        {"Log.Message(1, 'failed')", "[script] [error] failed"},
        {"Log.Message(3, 'careful')", "[script] [warning] careful"},
        {"Log.Message(4, 'told')", "[script] [info] told"},
        {"Log.Message(5, 'detail')", "[script] [debug] detail"},
    };
    for (const auto& [call, line] : cases) {
        CaptureStdout();
        ASSERT_TRUE(lua.safe_script(call).valid()) << call;
        EXPECT_NE(GetCapturedStdout().find(line), std::string::npos) << call;
    }
    // Faults of the bindings go through EngineWarning and come out under "[engine]" at warning
    // level.
    CaptureStdout();
    host_log.EngineWarning("[Engine] [LuaBind] Cannot process event.");
    EXPECT_NE(GetCapturedStdout().find("[engine] [warning] [Engine] [LuaBind] Cannot process event."), std::string::npos);
    // host_log is a local, so the bindings' pointer to it is cleared once the library has shut
    // down.
    Rml::Shutdown();
    Rml::SolLua::SetHostLog(nullptr);
}

} // namespace
