#pragma once
// What an element calls when an event reaches it. Elements do not own their listeners; a
// listener that owns itself may delete itself in OnDetach.
namespace Rml {

class Element;
class Event;

class EventListener {
public:
    virtual ~EventListener() = default;

    virtual void ProcessEvent(Event& event) = 0;
    // Once per AddEventListener that added it.
    virtual void OnAttach(Element* /*element*/) {}
    // Once per registration that ends: RemoveEventListener, or the element's destruction
    // (then the element is already half destroyed: only its address is meaningful).
    virtual void OnDetach(Element* /*element*/) {}
};

} // namespace Rml
