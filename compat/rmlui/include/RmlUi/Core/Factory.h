#pragma once
// Makes elements by tag, and lets a scripting layer supply its own document class and the
// listeners of "on<event>" attributes.
#include <functional>
#include <memory>

#include "Element.h"

namespace Rml {

class EventListener;

class Factory {
public:
    using DocumentInstancer = std::function<std::shared_ptr<ElementDocument>()>;
    // Makes a listener of an attribute's value for the element; null for none. The listener
    // is attached at once and is told OnDetach when it is removed (it may delete itself then).
    using EventListenerInstancer = std::function<EventListener*(const String& value, Element* element)>;

    // "#text" gives an ElementText, "svg" an SVG element, anything else a plain element.
    static ElementPtr InstanceElement(const String& tag);
    static std::shared_ptr<ElementDocument> InstanceDocument();
    // An empty instancer restores the plain ElementDocument.
    static void SetDocumentInstancer(DocumentInstancer instancer);
    // Without an instancer, "on<event>" attributes are kept as plain attributes.
    static void SetEventListenerInstancer(EventListenerInstancer instancer);
    static EventListener* InstanceEventListener(const String& value, Element* element);
};

} // namespace Rml
