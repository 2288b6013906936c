/*
 * Keeps one process-wide table of event types, indexed by EventId and starting with the library's
 * own rows. Names are looked up linearly, and a new name gets the next index. RegisterEventType
 * adds a name or overwrites its flags, and ResetEventTypes restores the library table.
 */
#include "input/EventTypes.h"

#include <vector>

#include "RmlUi/Core/Core.h"

namespace Rml {

namespace {

using Phase = DefaultActionPhase;

// Each row holds id, name, interruptible, bubbles and default action phase; its position must
// equal its id, because GetEventSpecification looks rows up by index.
std::vector<EventSpecification> LibraryTypes()
{
    // Indexed by EventId.
    return {
        {EventId::Invalid, "", false, false, Phase::None},
        {EventId::Mousedown, "mousedown", true, true, Phase::TargetAndBubble},
        {EventId::Mousescroll, "mousescroll", true, true, Phase::None},
        {EventId::Mouseover, "mouseover", true, true, Phase::Target},
        {EventId::Mouseout, "mouseout", true, true, Phase::Target},
        {EventId::Focus, "focus", false, false, Phase::Target},
        {EventId::Blur, "blur", false, false, Phase::Target},
        {EventId::Keydown, "keydown", true, true, Phase::TargetAndBubble},
        {EventId::Keyup, "keyup", true, true, Phase::TargetAndBubble},
        {EventId::Textinput, "textinput", true, true, Phase::TargetAndBubble},
        {EventId::Mouseup, "mouseup", true, true, Phase::TargetAndBubble},
        {EventId::Click, "click", true, true, Phase::TargetAndBubble},
        {EventId::Dblclick, "dblclick", true, true, Phase::TargetAndBubble},
        {EventId::Load, "load", false, false, Phase::None},
        {EventId::Unload, "unload", false, false, Phase::None},
        {EventId::Show, "show", false, false, Phase::None},
        {EventId::Hide, "hide", false, false, Phase::None},
        {EventId::Mousemove, "mousemove", true, true, Phase::None},
        {EventId::Drag, "drag", false, true, Phase::Target},
        {EventId::Dragstart, "dragstart", false, true, Phase::Target},
        {EventId::Dragend, "dragend", true, true, Phase::None},
    };
}

std::vector<EventSpecification>& Types()
{
    // Built on first use.
    static std::vector<EventSpecification> types = LibraryTypes();
    return types;
}

} // namespace

EventId FindEventId(const String& type)
{
    const std::vector<EventSpecification>& types = Types();
    // Starts at 1 to skip the Invalid row, so an empty name gives Invalid.
    for (size_t i = 1; i < types.size(); ++i)
        if (types[i].type == type)
            return types[i].id;
    return EventId::Invalid;
}

EventId GetOrAddEventId(const String& type)
{
    if (const EventId id = FindEventId(type); id != EventId::Invalid)
        return id;
    // A new name is interruptible and bubbles, with no default action.
    return RegisterEventType(type, true, true, DefaultActionPhase::None);
}

const EventSpecification& GetEventSpecification(EventId id)
{
    const std::vector<EventSpecification>& types = Types();
    const auto index = size_t(id);
    // An id outside the table falls back to row 0, the Invalid row.
    return index < types.size() ? types[index] : types.front();
}

EventId RegisterEventType(const String& type, bool interruptible, bool bubbles, DefaultActionPhase default_action_phase)
{
    std::vector<EventSpecification>& types = Types();
    // A known name, the library's own included, keeps its id and has its flags overwritten.
    EventId id = FindEventId(type);
    if (id == EventId::Invalid) {
        // Ids are 16 bits wide.
        if (type.empty() || types.size() > 0xffff)
            return EventId::Invalid;
        id = EventId(types.size());
        types.push_back({id, type});
    }
    EventSpecification& specification = types[size_t(id)];
    specification.interruptible = interruptible;
    specification.bubbles = bubbles;
    specification.default_action_phase = default_action_phase;
    return id;
}

void ResetEventTypes()
{
    // Ids handed out for added names then fall outside the table and read as Invalid.
    Types() = LibraryTypes();
}

} // namespace Rml
