#include "EventHandlerBase.h"

#include "core/EngineLogger.h"

EventHandlerBase::EventHandlerBase(std::function<void(EventBase*)> callable) : func(std::move(callable))
{
}

void EventHandlerBase::exec(EventBase* event)
{
    if (!func)
        return;
    switch (deliveryOf(event)) {
    case Delivery::Ignored:
        return;
    case Delivery::WrongKind:
        EngineLogger::instance()->error("[EventHandlerBase] exec: invalid event type in dynamic_cast!");
        return;
    case Delivery::Deliver:
        func(event);
        return;
    }
}

EventHandlerBase::Delivery EventHandlerBase::deliveryOf(EventBase* event)
{
    const auto kind = [](bool matches) { return matches ? Delivery::Deliver : Delivery::WrongKind; };
    switch (event->type) {
    case EventType::Axis:
        return kind(dynamic_cast<AxisEvent*>(event) != nullptr);
    case EventType::Key:
        return kind(dynamic_cast<KeyEvent*>(event) != nullptr);
    case EventType::Mouse:
        return kind(dynamic_cast<MouseEvent*>(event) != nullptr);
    case EventType::Size:
        return kind(dynamic_cast<SizeEvent*>(event) != nullptr);
    case EventType::Hotkey:
        return kind(dynamic_cast<GlobalHotkeyEvent*>(event) != nullptr);
    case EventType::Clipboard:
        return kind(dynamic_cast<ClipboardEvent*>(event) != nullptr);
    default:
        return Delivery::Ignored;
    }
}
