// Element's listener, dispatch and focus calls.
#include <algorithm>

#include "RmlUi/Core/Context.h"
#include "RmlUi/Core/Element.h"
#include "RmlUi/Core/EventListener.h"
#include "dom/ElementState.h"
#include "input/ContextInput.h"
#include "input/EventDispatcher.h"
#include "input/EventTypes.h"

namespace Rml {

// An unregistered name is added with the default flags, so listening for a name creates its type.
void Element::AddEventListener(const String& event, EventListener* listener, bool in_capture_phase)
{
    AddEventListener(GetOrAddEventId(event), listener, in_capture_phase);
}

void Element::AddEventListener(EventId id, EventListener* listener, bool in_capture_phase)
{
    // A null listener or an invalid id is ignored.
    if (!listener || id == EventId::Invalid)
        return;
    const ListenerRegistration registration{id, listener, in_capture_phase};
    auto& listeners = GetState().Extras().listeners;
    // The same listener, id and phase are kept only once, and OnAttach runs only on the first
    // registration.
    if (std::find(listeners.begin(), listeners.end(), registration) != listeners.end())
        return;
    listeners.push_back(registration);
    listener->OnAttach(this);
}

void Element::RemoveEventListener(const String& event, EventListener* listener, bool in_capture_phase)
{
    // An unknown name gives Invalid, which no registration carries, so nothing is removed.
    RemoveEventListener(FindEventId(event), listener, in_capture_phase);
}

void Element::RemoveEventListener(EventId id, EventListener* listener, bool in_capture_phase)
{
    if (!GetState().extras)
        return;
    auto& listeners = GetState().extras->listeners;
    const auto found = std::find(listeners.begin(), listeners.end(), ListenerRegistration{id, listener, in_capture_phase});
    if (found == listeners.end())
        return;
    listeners.erase(found);
    // OnDetach runs only when a registration was actually removed.
    listener->OnDetach(this);
}

bool Element::DispatchEvent(const String& type, const Dictionary& parameters)
{
    // Dispatching by an unknown name registers that name.
    return Rml::DispatchEvent(*this, GetOrAddEventId(type), parameters);
}

bool Element::DispatchEvent(EventId id, const Dictionary& parameters)
{
    return Rml::DispatchEvent(*this, id, parameters);
}

bool Element::Focus()
{
    Context* context = GetContext();
    // An element outside any context cannot take the focus and gets false.
    return context && context->GetInput().SetFocus(this);
}

void Element::Blur()
{
    Context* context = GetContext();
    // Blur only gives up the focus when this element holds it.
    if (context && context->GetFocusElement() == this)
        context->GetInput().SetFocus(nullptr);
}

} // namespace Rml
