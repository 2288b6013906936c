#pragma once
// An event on its way through the element tree, and the registry of event types: each type
// has an id, and says whether listeners may stop it, whether it bubbles, and where its
// default action runs.
#include "Types.h"
#include "Variant.h"

namespace Rml {

class Element;

// The library's own types; RegisterEventType hands out ids from FirstCustomId on.
enum class EventId : unsigned short {
    Invalid,
    Mousedown,
    Mousescroll,
    Mouseover,
    Mouseout,
    Focus,
    Blur,
    Keydown,
    Keyup,
    Textinput,
    Mouseup,
    Click,
    Dblclick,
    Load,
    Unload,
    Show,
    Hide,
    Mousemove,
    Drag,
    Dragstart,
    Dragend,
    NumDefinedIds,
    FirstCustomId = NumDefinedIds,
};

enum class EventPhase { None = 0, Capture = 1, Target = 2, Bubble = 4 };
enum class DefaultActionPhase { None = 0, Target = int(EventPhase::Target), TargetAndBubble = int(EventPhase::Target) | int(EventPhase::Bubble) };

class Event {
public:
    Event(Element* target_element, EventId id, const String& type, const Dictionary& parameters, bool interruptible);
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    EventId GetId() const { return id_; }
    const String& GetType() const { return type_; }
    bool operator==(EventId id) const { return id_ == id; }
    bool operator==(const String& type) const { return type_ == type; }

    EventPhase GetPhase() const { return phase_; }
    // The element the event was sent to.
    Element* GetTargetElement() const { return target_element_; }
    // The element whose listener is running.
    Element* GetCurrentElement() const { return current_element_; }

    // For an interruptible event: no listener on a further element is called, and no default
    // action runs. Listeners on the current element still run.
    void StopPropagation();
    // The same, and no further listener on the current element either.
    void StopImmediatePropagation();
    bool IsPropagating() const { return !interrupted_; }
    bool IsImmediatePropagating() const { return !interrupted_immediate_; }
    bool IsInterruptible() const { return interruptible_; }

    const Dictionary& GetParameters() const { return parameters_; }
    template <typename T>
    T GetParameter(const String& key, const T& default_value) const
    {
        const auto found = parameters_.find(key);
        return found == parameters_.end() ? default_value : found->second.Get<T>(default_value);
    }

    // Library-internal: set by the dispatcher as the event travels.
    void SetPhase(EventPhase phase) { phase_ = phase; }
    void SetCurrentElement(Element* element) { current_element_ = element; }

private:
    EventId id_;
    String type_;
    Dictionary parameters_;
    Element* target_element_;
    Element* current_element_ = nullptr;
    EventPhase phase_ = EventPhase::None;
    bool interruptible_;
    bool interrupted_ = false;
    bool interrupted_immediate_ = false;
};

} // namespace Rml
