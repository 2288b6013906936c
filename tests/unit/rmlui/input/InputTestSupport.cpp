/*
 * Helpers shared by the input tests. Name labels an element for logs. EventLog keeps each listener
 * it creates alive and turns the events they receive into SeenEvent records. TestDocument installs
 * the interfaces, initialises the library and shows one document loaded from text, and its
 * destructor shuts the library down. Centre gives a pointer position on an element.
 */
#include "InputTestSupport.h"

#include <gtest/gtest.h>

namespace testinput {

std::string Name(const Rml::Element* element)
{
    if (!element)
        return "null";
    // An element without an id is labelled by its tag, so the document's root appears as "body" in
    // summaries.
    return element->GetId().empty() ? element->GetTagName() : element->GetId();
}

void EventLog::Listen(Rml::Element* element, const std::string& type, bool in_capture_phase)
{
    // The element keeps only a raw pointer to the listener while the log owns it, so the log must
    // outlive every element that can still fire the event.
    listeners_.push_back(std::make_unique<TestListener>([this](Rml::Event& event) {
        // Events without pointer coordinates, such as key events, record -1 for both.
        events.push_back({event.GetType(), Name(event.GetCurrentElement()), Name(event.GetTargetElement()), event.GetPhase(),
                          event.GetParameter("mouse_x", -1), event.GetParameter("mouse_y", -1)});
    }));
    element->AddEventListener(type, listeners_.back().get(), in_capture_phase);
}

TestListener& EventLog::Listener(std::function<void(Rml::Event&)> on_event)
{
    listeners_.push_back(std::make_unique<TestListener>(std::move(on_event)));
    return *listeners_.back();
}

std::vector<std::string> EventLog::Summary() const
{
    std::vector<std::string> summary;
    for (const SeenEvent& event : events)
        summary.push_back(event.type + "@" + event.current);
    return summary;
}

TestDocument::TestDocument(const std::string& rml, Rml::SystemInterface* system_interface)
{
    // The interfaces must be installed before Initialise; a null system interface is passed
    // through unchanged.
    Rml::SetSystemInterface(system_interface);
    Rml::SetRenderInterface(&render_interface);
    Rml::Initialise();
    context = Rml::CreateContext("main", {400, 300});
    document = context->LoadDocumentFromMemory(rml);
    // On a failed load the test is marked failed but keeps running, and document stays null.
    if (!document) {
        ADD_FAILURE() << "the test document did not load";
        return;
    }
    document->Show();
}

TestDocument::~TestDocument()
{
    Rml::Shutdown();
}

Rml::Vector2i Centre(Rml::Element* element)
{
    return {int(element->GetAbsoluteLeft() + element->GetOffsetWidth() / 2),
            int(element->GetAbsoluteTop() + element->GetOffsetHeight() / 2)};
}

} // namespace testinput
