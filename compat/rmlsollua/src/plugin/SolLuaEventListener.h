#pragma once
// A listener that calls Lua: a function given by a script (with or without a self object), or
// the code of an "on<event>" attribute. It owns itself and goes when its registration ends.
#include <RmlUi/Core/EventListener.h>
#include <sol/sol.hpp>

#include "plugin/SolLuaPlugin.h"

namespace Rml::SolLua {

class SolLuaEventListener : public EventListener, public ReferenceHolder {
public:
    // The code becomes the body of a function (event, element, document), compiled at once and
    // called with those three.
    SolLuaEventListener(lua_State* L, const String& code, Element* element);
    // Called as fn(self, element, event, document), or fn(element, event, document) without self.
    SolLuaEventListener(sol::protected_function fn, sol::object self, Element* element);
    ~SolLuaEventListener() override;

    void ProcessEvent(Event& event) override;
    void OnDetach(Element* element) override;
    void ReleaseReferences() override;

private:
    sol::protected_function function_;
    sol::object self_;
    Element* element_;
    bool inline_code_ = false;
};

} // namespace Rml::SolLua
