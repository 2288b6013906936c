#include "input/EventDispatcher.h"

#include <algorithm>
#include <vector>

#include "RmlUi/Core/EventListener.h"
#include "dom/ElementState.h"
#include "input/EventTypes.h"

namespace Rml {

namespace {

struct PathEntry {
    Element* element;
    // Keeps the element alive while its listeners run, whatever they remove or release.
    ElementPtr hold;
};

struct ListenerCall {
    Element* element;
    ListenerRegistration registration;
    EventPhase phase;
};

std::vector<PathEntry> PathToRoot(Element& target)
{
    std::vector<PathEntry> path;
    for (Element* element = &target; element; element = element->GetParentNode())
        path.push_back({element, element->weak_from_this().lock()});
    return path;
}

void CollectCalls(Element& element, EventId id, EventPhase phase, std::vector<ListenerCall>& calls)
{
    for (const ListenerRegistration& registration : element.GetState().Listeners()) {
        const bool phase_matches = phase == EventPhase::Target || registration.in_capture_phase == (phase == EventPhase::Capture);
        if (registration.id == id && phase_matches)
            calls.push_back({&element, registration, phase});
    }
}

// A listener removed while the event travelled is not called any more.
bool StillRegistered(const ListenerCall& call)
{
    const auto& listeners = call.element->GetState().Listeners();
    return std::find(listeners.begin(), listeners.end(), call.registration) != listeners.end();
}

// The library's built-in reaction to an event that no listener stopped.
void ProcessDefaultAction(Element& element, const Event& event)
{
    switch (event.GetId()) {
    case EventId::Mouseover: element.SetPseudoClass("hover", true); break;
    case EventId::Mouseout: element.SetPseudoClass("hover", false); break;
    case EventId::Focus: element.SetPseudoClass("focus", true); break;
    case EventId::Blur: element.SetPseudoClass("focus", false); break;
    // Cleared by the context when the button comes up, wherever the pointer is then.
    case EventId::Mousedown:
        if (event.GetParameter("button", -1) == 0)
            element.SetPseudoClass("active", true);
        break;
    default: break;
    }
}

} // namespace

bool DispatchEvent(Element& target, EventId id, const Dictionary& parameters)
{
    // A copy: a listener may register types and move the registry.
    const EventSpecification specification = GetEventSpecification(id);
    if (specification.id == EventId::Invalid)
        return true;

    const std::vector<PathEntry> path = PathToRoot(target);
    std::vector<ListenerCall> calls;
    for (size_t i = path.size() - 1; i > 0; --i)
        CollectCalls(*path[i].element, id, EventPhase::Capture, calls);
    CollectCalls(target, id, EventPhase::Target, calls);
    if (specification.bubbles)
        for (size_t i = 1; i < path.size(); ++i)
            CollectCalls(*path[i].element, id, EventPhase::Bubble, calls);

    Event event(&target, id, specification.type, parameters, specification.interruptible);
    const Element* current = nullptr;
    for (const ListenerCall& call : calls) {
        // A stopped event still reaches the other listeners of the element it was stopped on.
        if (call.element != current && !event.IsPropagating())
            break;
        if (!event.IsImmediatePropagating())
            break;
        current = call.element;
        if (!StillRegistered(call))
            continue;
        event.SetPhase(call.phase);
        event.SetCurrentElement(call.element);
        call.registration.listener->ProcessEvent(event);
    }

    if (event.IsPropagating() && specification.default_action_phase != DefaultActionPhase::None) {
        const bool bubble = specification.default_action_phase == DefaultActionPhase::TargetAndBubble;
        for (size_t i = 0; i < (bubble ? path.size() : 1); ++i) {
            event.SetPhase(i == 0 ? EventPhase::Target : EventPhase::Bubble);
            event.SetCurrentElement(path[i].element);
            ProcessDefaultAction(*path[i].element, event);
        }
    }
    return event.IsPropagating();
}

} // namespace Rml
