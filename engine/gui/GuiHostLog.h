#pragma once
// Where the UI bindings write besides the UI library's own log: scripts' print and Log.Message
// lines in the script log, the bindings' own faults in the engine log.
#include <RmlSolLua/RmlSolLua.h>

class GuiHostLog : public Rml::SolLua::HostLog {
public:
    void ScriptMessage(Rml::Log::Type level, const Rml::String& message) override;
    void EngineWarning(const Rml::String& message) override;
};
