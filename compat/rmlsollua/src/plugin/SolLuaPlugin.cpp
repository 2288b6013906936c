/*
 * Holds a single plugin object that connects the bindings to the UI library. Start registers it
 * and installs instancers, so every later document and attribute listener is a Lua one bound to
 * the given state. OnShutdown removes those instancers, makes every tracked holder release its Lua
 * references, drops all listener anchors and forgets the state. The log helpers send script output
 * to the library log and, when set, to the host's log.
 */
#include "plugin/SolLuaPlugin.h"

#include <memory>

#include <RmlUi/Core/Core.h>
#include <RmlUi/Core/Factory.h>

#include "plugin/ListenerAnchors.h"
#include "plugin/SolLuaDocument.h"
#include "plugin/SolLuaEventListener.h"

namespace Rml::SolLua {

SolLuaPlugin& SolLuaPlugin::Get()
{
    // Never destroyed: documents the library still holds at exit are released after every
    // static object is gone, and untrack themselves here.
    static SolLuaPlugin& plugin = *new SolLuaPlugin;
    return plugin;
}

void SolLuaPlugin::Start(lua_State* L)
{
    RegisterPlugin(this);
    lua_ = L;
    active_ = true;
    // L is captured by value: documents and attribute listeners made later use the state given to
    // Start.
    Factory::SetDocumentInstancer([L] { return std::make_shared<SolLuaDocument>(L); });
    Factory::SetEventListenerInstancer(
        [L](const String& code, Element* element) { return new SolLuaEventListener(L, code, element); });
}

void SolLuaPlugin::OnShutdown()
{
    // Cleared first, so no new Lua document or listener is made while references are released.
    Factory::SetDocumentInstancer({});
    Factory::SetEventListenerInstancer({});
    for (ReferenceHolder* holder : holders_)
        holder->ReleaseReferences();
    holders_.clear();
    // Runs after the holders have released, so released listeners skip Remove when they are
    // destroyed later.
    ListenerAnchors::ReleaseAll(lua_);
    lua_ = nullptr;
    active_ = false;
}

void SolLuaPlugin::LogScriptMessage(Log::Type library_type, Log::Type script_level, const String& message) const
{
    // Passing the message through "%s" keeps its own percent signs from being read as format
    // directives.
    Log::Message(library_type, "%s", message.c_str());
    if (host_log_)
        host_log_->ScriptMessage(script_level, message);
}

void SolLuaPlugin::LogEngineWarning(const String& message) const
{
    // Engine warnings go only to the host log, never to the library log.
    if (host_log_)
        host_log_->EngineWarning(message);
}

void LogLuaError(const String& message)
{
    // Always logged as LT_ERROR, and only to the library log.
    Log::Message(Log::LT_ERROR, "[LUA][ERROR] %s", message.c_str());
}

} // namespace Rml::SolLua
