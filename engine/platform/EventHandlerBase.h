#pragma once
// The object through which the event bus and the hotkey manager reach a subscriber. exec gets
// an event that lives only for the call; it delivers the event types that have a record kind
// (Axis, Key, Mouse, Size, Hotkey, Clipboard) when the record is of that kind, and ignores
// every other type.
#include <functional>

#include "AxisEvent.h"
#include "ClipboardEvent.h"
#include "GlobalHotkeyEvent.h"
#include "KeyEvent.h"
#include "MouseEvent.h"
#include "SizeEvent.h"

class EventHandlerBase {
public:
    explicit EventHandlerBase(std::function<void(EventBase*)> callable = {});

    virtual void exec(EventBase* event);

    enum class Delivery { Ignored, Deliver, WrongKind };
    // Whether an event's type is delivered, and whether its record is of the type's kind.
    static Delivery deliveryOf(EventBase* event);

protected:
    std::function<void(EventBase*)> func;
};
