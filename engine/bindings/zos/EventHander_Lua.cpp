#include "EventHander_Lua.h"

#include <utility>

#include "core/EngineLogger.h"

EventHander_Lua::EventHander_Lua(sol::object listener, sol::protected_function function)
    : self(std::move(listener)), callback(std::move(function))
{
}

void EventHander_Lua::exec(EventBase* event)
{
    if (!callback.valid()) {
        EngineLogger::instance()->error("[EventHander_Lua] exec: invalid lua_func");
        return;
    }
    switch (deliveryOf(event)) {
    case Delivery::Ignored:
        return;
    case Delivery::WrongKind:
        EngineLogger::instance()->error("[EventHandlerLua] exec: invalid event type in dynamic_cast!");
        return;
    case Delivery::Deliver:
        break;
    }
    // The record is of its type's kind: it goes to Lua as that kind.
    switch (event->type) {
    case EventType::Axis: call<AxisEvent>(*event); break;
    case EventType::Key: call<KeyEvent>(*event); break;
    case EventType::Mouse: call<MouseEvent>(*event); break;
    case EventType::Size: call<SizeEvent>(*event); break;
    case EventType::Hotkey: call<GlobalHotkeyEvent>(*event); break;
    case EventType::Clipboard: call<ClipboardEvent>(*event); break;
    default: break;
    }
}

template <typename Event>
void EventHander_Lua::call(const EventBase& event)
{
    // A const reference reaches Lua as a copy, so the engine's own event is never exposed.
    // Errors and results of the call are dropped with the result.
    try {
        callback(self, static_cast<const Event&>(event));
    } catch (const sol::error& e) {
        // Only an event that cannot reach Lua at all (its type not bound) lands here; nothing may
        // leave exec into the dispatching message pump.
        EngineLogger::instance()->error("[EventHander_Lua] exec: {}", e.what());
    }
}
