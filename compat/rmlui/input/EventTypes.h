#pragma once
// The registry of event types: the library's own, with their fixed flags, and those that
// RegisterEventType or a dispatch by name added.
#include "RmlUi/Core/Event.h"

namespace Rml {

struct EventSpecification {
    EventId id = EventId::Invalid;
    String type;
    bool interruptible = true;
    bool bubbles = true;
    DefaultActionPhase default_action_phase = DefaultActionPhase::None;
};

// The id of a type name, adding the name with the default flags when it is new.
EventId GetOrAddEventId(const String& type);
// Invalid for an unknown name.
EventId FindEventId(const String& type);
// Of a known id; an unknown id gives the specification of Invalid.
const EventSpecification& GetEventSpecification(EventId id);
// Forgets the added types and restores the library's own flags (the library's shutdown).
void ResetEventTypes();

} // namespace Rml
