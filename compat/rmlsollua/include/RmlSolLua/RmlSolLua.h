#pragma once
// Our own Lua bindings of the UI library, namespace Rml::SolLua, on the sol binding layer.
//
// Initialise registers into one Lua state:
// - the global zui (GetContext, CreateContext, LoadFontFace, RegisterEventType, version and
//   the enumeration tables as key_identifier, key_modifier, font_weight, default_action_phase),
//   the read-only enumerations RmlKeyIdentifier, RmlKeyModifier, RmlFontWeight,
//   RmlDefaultActionPhase and RmlLogType, the table Log (logtype, Message) and a print that
//   takes one string; both write the UI library's log and then the host's script log;
// - contexts (LoadDocument, name), documents (Show, Hide, Close, UpdateDocument,
//   ReloadStyleSheet, title, url, context), elements (GetElementById, AddEventListener,
//   SetPseudoClass, SetClass, SetAttribute, inner_rml, style, ScrollIntoView, Clone,
//   AppendChild, InsertBefore, RemoveChild, parent_node, id, tag_name, class_name,
//   owner_document), events
//   (parameters, type, target_element, current_element, event_phase, StopPropagation,
//   StopImmediatePropagation) and Vector2i (new, x, y);
// - every loaded document as a Lua document: its own environment, falling back to the
//   globals, in which its external <script src> files run (read straight from the file
//   system); inline <script> content never runs.
//
// Element handles hold the element (a handle keeps a removed element alive, and stays harmless
// after Shutdown), one handle per element, so == compares elements. Handlers added with
// AddEventListener(type, fn, self, capture) are called as fn(self, element, event, document);
// (type, fn [, capture]) calls fn(element, event, document); a boolean third argument is the
// capture flag; (type, code [, capture]) and "on<event>" attributes compile code that sees
// event, element and document. Each call makes the document's environment the function's own.
// A handler's function and self never keep its element alive: while the element is in an open
// document the document keeps them, otherwise only the script's handles of the element or of its
// ancestors do, so an element taken out through the bindings and let go of by the script is
// freed with its handlers, even when their self holds the element.
// An event handed to a handler is harmless but empty once the handler returned. Errors of
// scripts and handlers go to the UI library's log as "[LUA][ERROR] %s".
//
// Rml::Shutdown releases every Lua reference the bindings hold; the Lua state must outlive it.
// Not here: data models, colours, form elements, element type casts, and any other name.
#include <RmlUi/Core/Log.h>
#include <RmlUi/Core/Types.h>

struct lua_State;

namespace Rml::SolLua {

// Where the bindings write besides the UI library's own log.
class HostLog {
public:
    virtual ~HostLog() = default;
    // A script's print or Log.Message text; level is LT_ERROR, LT_WARNING, LT_INFO or LT_DEBUG.
    virtual void ScriptMessage(Log::Type level, const String& message) = 0;
    // A fault of the bindings themselves that the host's own log should show.
    virtual void EngineWarning(const String& message) = 0;
};

// Kept, not owned; null writes the UI library's log only.
void SetHostLog(HostLog* host_log);

// Registers the bindings into the state and makes every document loaded from now on a Lua
// document of it. Call after Rml::Initialise; does nothing without a state.
void Initialise(lua_State* L);

} // namespace Rml::SolLua
