#pragma once
// A UI library with a context "main" and the Lua bindings registered into a fresh state, with
// the library's log and the host's script log recorded.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <RmlSolLua/RmlSolLua.h>
#include <RmlUi/Core.h>
#include <sol/sol.hpp>

#include "LuaTestState.h"
#include "MainPanel.h"
#include "TempDir.h"

namespace bindingtest {

struct LogLine {
    Rml::Log::Type type;
    std::string text;
    bool operator==(const LogLine&) const = default;
};

// Time stands still until the test moves it.
class RecordingSystemInterface : public Rml::SystemInterface {
public:
    double GetElapsedTime() override { return now; }
    bool LogMessage(Rml::Log::Type type, const Rml::String& message) override
    {
        lines.push_back({type, message});
        return true;
    }
    // The lines whose text starts with prefix.
    std::vector<LogLine> Starting(const std::string& prefix) const;

    std::vector<LogLine> lines;
    double now = 100.0;
};

class RecordingHostLog : public Rml::SolLua::HostLog {
public:
    void ScriptMessage(Rml::Log::Type level, const Rml::String& message) override { script.push_back({level, message}); }
    void EngineWarning(const Rml::String& message) override { warnings.push_back(message); }

    std::vector<LogLine> script;
    std::vector<std::string> warnings;
};

class BindingTest : public soltest::LuaTestState {
protected:
    BindingTest();
    // Shuts the library down while the state is still open.
    ~BindingTest() override;

    // Runs code whose results are not wanted; a failure fails the test.
    void Execute(const std::string& code) { run<sol::object>(code); }

    // Each statement (first) must raise an error that contains the text (second).
    void ExpectErrors(const std::vector<std::pair<std::string, std::string>>& cases);

    // Writes a file under the test's directory and returns its absolute path.
    std::string WriteFile(const std::string& name, const std::string& content) const;

    testsupport::TempDir dir;
    RecordingSystemInterface system_interface;
    testpanel::NullRenderInterface render_interface;
    RecordingHostLog host_log;
    Rml::Context* context = nullptr;
};

} // namespace bindingtest
