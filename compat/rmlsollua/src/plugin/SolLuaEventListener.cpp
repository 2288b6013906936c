/*
 * Calls Lua for UI events in one of two ways: inline attribute code is compiled at construction
 * into a function held in function_, while a script's function and optional self are stored in
 * ListenerAnchors and fetched on each event. ProcessEvent pushes a temporary event handle, the
 * error handler, the function and its arguments, makes a protected call in the owner document's
 * environment, and then clears the event from the handle. Each listener registers with the plugin
 * and deletes itself when detached. After ReleaseReferences it refuses to run and its destructor
 * no longer touches ListenerAnchors.
 */
#include "plugin/SolLuaEventListener.h"

#include <algorithm>

#include <RmlUi/Core/Context.h>
#include <RmlUi/Core/Element.h>

#include "bind/Handles.h"
#include "plugin/ListenerAnchors.h"
#include "plugin/SolLuaDocument.h"

namespace Rml::SolLua {

namespace {

// "--[context][document] tag#id.classes" names the chunk after the element it listens on.
String ChunkText(const String& code, Element* element)
{
    // Example: context "main", document "ui/menu.rml", tag "button", id "ok" and classes "big red"
    // give the header "[main][ui/menu.rml] button#ok.big.red".
    String header;
    if (Context* context = element->GetContext())
        header += "[" + context->GetName() + "]";
    if (ElementDocument* document = element->GetOwnerDocument())
        header += "[" + document->GetSourceURL() + "]";
    if (!header.empty())
        header += " ";
    header += element->GetTagName();
    if (!element->GetId().empty())
        header += "#" + element->GetId();
    String classes = element->GetClassNames();
    if (!classes.empty()) {
        // Class names are separated by spaces; dots give the selector form "big.red".
        std::replace(classes.begin(), classes.end(), ' ', '.');
        header += "." + classes;
    }
    return "--" + header + "\nreturn function (event,element,document) " + code + " end";
}

} // namespace

SolLuaEventListener::SolLuaEventListener(lua_State* L, const String& code, Element* element)
    : lua_(L), element_(element), inline_code_(true)
{
    SolLuaPlugin::Get().Track(this);
    sol::state_view lua(L);
    // Running the chunk only returns the function. On failure function_ stays empty and every
    // event is refused with a warning.
    sol::protected_function_result made = lua.safe_script(ChunkText(code, element));
    if (!made.valid()) {
        LogLuaError(made.get<std::string>());
        return;
    }
    if (made.get_type() != sol::type::function) {
        LogLuaError("A function wasn't returned for the event listener.");
        return;
    }
    function_ = made.get<sol::protected_function>();
}

SolLuaEventListener::SolLuaEventListener(lua_State* L, int fn_index, int self_index, Element* element)
    : lua_(L), element_(element)
{
    SolLuaPlugin::Get().Track(this);
    // Add copies the function and self off the stack without popping them.
    ListenerAnchors::Add(L, this, element, fn_index, self_index);
}

SolLuaEventListener::~SolLuaEventListener()
{
    SolLuaPlugin::Get().Untrack(this);
    // Inline listeners keep nothing in ListenerAnchors, and released ones had their entries
    // dropped by ReleaseAll already.
    if (!inline_code_ && !released_)
        ListenerAnchors::Remove(lua_, this, element_);
}

int SolLuaEventListener::PushFunctionAndSelf(lua_State* L) const
{
    if (inline_code_) {
        if (!function_.valid())
            return -1;
        function_.push(L);
        return 0;
    }
    if (released_)
        return -1;
    // Push returns 1 (function) or 2 (function and self), giving 0 or 1 here, while 0 (nothing
    // kept) gives -1.
    const int pushed = ListenerAnchors::Push(L, this);
    return pushed - 1;
}

void SolLuaEventListener::ProcessEvent(Event& event)
{
    // Only a SolLuaDocument has an environment; any other owner, or none, leads to the refusal
    // below.
    auto* document = dynamic_cast<SolLuaDocument*>(element_->GetOwnerDocument());
    lua_State* L = lua_;
    sol::detail::stack_guard guard(L);
    EventHandle* event_handle = nullptr;
    try {
        // A script may keep the event: its handle is cleared once the call returns. The handle
        // stays anchored below the call so that it cannot be collected before that.
        sol::detail::ensure_stack(L, 10);
        // The userdata stays at anchor until the guard pops it, so it cannot be collected during
        // the call.
        event_handle = sol::detail::push_owned<EventHandle>(L, EventHandle{&event});
        const int anchor = lua_gettop(L);
        // The state's message handler, which adds the stack traceback.
        const sol::reference error_handler = sol::detail::default_error_handler(L);
        error_handler.push(L);
        const int handler = lua_gettop(L);
        // Without a suitable document the function is not even pushed.
        const int self_count = document ? PushFunctionAndSelf(L) : -1;
        if (self_count < 0) {
            event_handle->event = nullptr;
            SolLuaPlugin::Get().LogEngineWarning("[Engine] [LuaBind] Cannot process event.");
            return;
        }
        // The function sits directly above the handler, with self, if any, above it.
        const int function = handler + 1;
        // The environment belongs to the function object, so a script's function keeps the
        // document environment for any other caller too.
        SetFunctionEnvironment(L, function, document->GetEnvironment());
        // Inline code names its values (event, element, document); functions take the element first.
        if (inline_code_)
            lua_pushvalue(L, anchor);
        PushElement(L, element_);
        if (!inline_code_)
            lua_pushvalue(L, anchor);
        PushElement(L, document);
        // Counts self as well. Example: with a self, the stack holds function, self, element,
        // event and document, so arguments is 4.
        const int arguments = lua_gettop(L) - function;
        // A handler index of 0 means no message handler.
        const bool failed = lua_pcall(L, arguments, 0, error_handler.valid() ? handler : 0) != 0;
        // Cleared before the error is read, so any handle a script kept refers to no event from
        // here on.
        event_handle->event = nullptr;
        if (failed)
            LogLuaError(lua_tostring(L, -1) ? lua_tostring(L, -1) : "unknown error (not a string)");
    } catch (const std::exception& e) {
        if (event_handle)
            event_handle->event = nullptr;
        LogLuaError(e.what());
    }
}

void SolLuaEventListener::OnDetach(Element* /*element*/)
{
    // Nothing may touch the listener after this returns.
    delete this;
}

void SolLuaEventListener::ReleaseReferences()
{
    // The error handler is a separate reference inside the protected function, so it is reset
    // separately.
    function_.reset();
    function_.error_handler.reset();
    released_ = true;
}

} // namespace Rml::SolLua
