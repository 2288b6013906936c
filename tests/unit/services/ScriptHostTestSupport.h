#pragma once
// The script host of the scripting tests, with the engine log captured and frames that run the
// per-frame response pump, so that znet requests are delivered as the frame loop delivers them.
#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "ScriptHostFixture.h"
#include "ServicesTestSupport.h"
#include "core/BaseApp.h"

namespace servicestest {

class ScriptHostTest : public scripttest::ScriptHostFixture {
protected:
    void SetUp() override { log = std::make_unique<LogCapture>(); }
    void TearDown() override { log.reset(); }

    static sol::state& lua() { return *LuaScriptMgr::instance()->get_lua_state(); }

    // Runs frames until the Lua condition holds; false when it still does not after ten seconds.
    static bool pumpUntil(const std::string& condition)
    {
        for (int frame = 0; frame < 2000; ++frame) {
            BaseApp::instance()->pumpResponses();
            if (value<bool>(condition))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // The same, until a log line holds text.
    bool pumpUntilLogged(const std::string& text)
    {
        for (int frame = 0; frame < 2000 && !log->contains(text); ++frame) {
            BaseApp::instance()->pumpResponses();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return log->contains(text);
    }

    std::unique_ptr<LogCapture> log;
};

} // namespace servicestest
