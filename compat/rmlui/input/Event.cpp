/*
 * Holds one dispatched event's data. Both stop calls are ignored unless the event's type is
 * interruptible.
 */
#include "RmlUi/Core/Event.h"

namespace Rml {

Event::Event(Element* target_element, EventId id, const String& type, const Dictionary& parameters, bool interruptible)
    : id_(id), type_(type), parameters_(parameters), target_element_(target_element), interruptible_(interruptible)
{
}

void Event::StopPropagation()
{
    if (interruptible_)
        interrupted_ = true;
}

void Event::StopImmediatePropagation()
{
    if (!interruptible_)
        return;
    interrupted_ = true;
    interrupted_immediate_ = true;
}

} // namespace Rml
