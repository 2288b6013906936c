/*
 * Creates elements and documents. A tag picks the element class. The host may install instancers
 * for documents and event listeners; each is held in a function-local static and replaces the
 * previous one.
 */
#include "RmlUi/Core/Factory.h"

#include "RmlUi/Core/ElementDocument.h"
#include "RmlUi/Core/ElementText.h"
#include "dom/ElementSVG.h"

namespace Rml {

namespace {
Factory::DocumentInstancer& DocumentInstancerSlot()
{
    static Factory::DocumentInstancer instancer;
    return instancer;
}

Factory::EventListenerInstancer& EventListenerInstancerSlot()
{
    static Factory::EventListenerInstancer instancer;
    return instancer;
}
} // namespace

// Exact, case-sensitive match: "#text" and "svg" get their own classes, and any other tag gets a
// plain Element carrying that tag.
ElementPtr Factory::InstanceElement(const String& tag)
{
    if (tag == "#text")
        return std::make_shared<ElementText>();
    if (tag == "svg")
        return std::make_shared<ElementSVG>();
    return std::make_shared<Element>(tag);
}

std::shared_ptr<ElementDocument> Factory::InstanceDocument()
{
    // An unset instancer, or one that returns null, falls back to a plain ElementDocument, so the
    // result is never null.
    if (const DocumentInstancer& instancer = DocumentInstancerSlot())
        if (auto document = instancer())
            return document;
    return std::make_shared<ElementDocument>();
}

void Factory::SetDocumentInstancer(DocumentInstancer instancer)
{
    DocumentInstancerSlot() = std::move(instancer);
}

void Factory::SetEventListenerInstancer(EventListenerInstancer instancer)
{
    EventListenerInstancerSlot() = std::move(instancer);
}

EventListener* Factory::InstanceEventListener(const String& value, Element* element)
{
    const EventListenerInstancer& instancer = EventListenerInstancerSlot();
    // With no listener instancer set, "on<event>" values produce no listener.
    return instancer ? instancer(value, element) : nullptr;
}

} // namespace Rml
