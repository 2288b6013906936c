#pragma once
// A listener that calls Lua: a function given by a script (with or without a self object), or
// the code of an "on<event>" attribute. It owns itself and goes when its registration ends. A
// script's function and self are kept by ListenerAnchors, so that they never keep the element
// alive; compiled code refers to nothing and is held here.
#include <RmlUi/Core/EventListener.h>
#include <sol/sol.hpp>

#include "plugin/SolLuaPlugin.h"

namespace Rml::SolLua {

class SolLuaEventListener : public EventListener, public ReferenceHolder {
public:
    // The code becomes the body of a function (event, element, document), compiled at once and
    // called with those three.
    SolLuaEventListener(lua_State* L, const String& code, Element* element);
    // Called as fn(self, element, event, document), or fn(element, event, document) without self
    // (self_index 0, or nil there): the function and self are taken from the stack.
    SolLuaEventListener(lua_State* L, int fn_index, int self_index, Element* element);
    ~SolLuaEventListener() override;

    void ProcessEvent(Event& event) override;
    void OnDetach(Element* element) override;
    void ReleaseReferences() override;

private:
    // Pushes the function and the arguments before the event; the count pushed after the
    // function, -1 when there is no function.
    int PushFunctionAndSelf(lua_State* L) const;

    lua_State* lua_;
    // Compiled code only; a script's function is kept by ListenerAnchors.
    sol::protected_function function_;
    Element* element_;
    bool inline_code_ = false;
    bool released_ = false;
};

} // namespace Rml::SolLua
