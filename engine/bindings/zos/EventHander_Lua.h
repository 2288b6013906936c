#pragma once
// The event handler made for scripts: calls fn(self, event) with a copy of the event that Lua
// owns. Created and owned only by EventHandlerMgr_Lua.
#include <sol/sol.hpp>

#include "platform/EventHandlerBase.h"

class EventHander_Lua final : public EventHandlerBase {
public:
    EventHander_Lua(sol::object listener, sol::protected_function function);

    void exec(EventBase* event) override;

private:
    template <typename Event>
    void call(const EventBase& event);

    sol::object self;
    sol::protected_function callback;
};
