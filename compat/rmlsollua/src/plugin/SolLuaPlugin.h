#pragma once
// The bindings' link to the UI library: makes every loaded document a Lua document, keeps
// track of everything that holds a Lua reference, and releases those references at Shutdown.
#include <unordered_set>

#include <RmlUi/Core/Plugin.h>

#include "RmlSolLua/RmlSolLua.h"

namespace Rml::SolLua {

// Something that holds Lua references for the UI library.
class ReferenceHolder {
public:
    virtual ~ReferenceHolder() = default;
    virtual void ReleaseReferences() = 0;
};

class SolLuaPlugin : public Plugin {
public:
    static SolLuaPlugin& Get();

    // Registers with the library and installs the Lua document class for L.
    void Start(lua_State* L);
    void OnShutdown() override;

    // Between Start and Shutdown; no new Lua reference may be taken outside.
    bool IsActive() const { return active_; }
    void Track(ReferenceHolder* holder) { holders_.insert(holder); }
    void Untrack(ReferenceHolder* holder) { holders_.erase(holder); }

    void SetHostLog(HostLog* host_log) { host_log_ = host_log; }
    // A script's message: the UI library's log with the given type, then the host's script log
    // at the given level.
    void LogScriptMessage(Log::Type library_type, Log::Type script_level, const String& message) const;
    void LogEngineWarning(const String& message) const;

private:
    std::unordered_set<ReferenceHolder*> holders_;
    lua_State* lua_ = nullptr;
    HostLog* host_log_ = nullptr;
    bool active_ = false;
};

// "[LUA][ERROR] %s" in the UI library's log.
void LogLuaError(const String& message);

} // namespace Rml::SolLua
