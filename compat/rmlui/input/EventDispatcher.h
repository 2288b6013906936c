#pragma once
// Carries one event through the element tree: capture, target and bubble phases over a
// snapshot of the path and of each listener list, then the type's default action.
#include "RmlUi/Core/Element.h"

namespace Rml {

// False when a listener stopped the event. An invalid id dispatches nothing and gives true.
bool DispatchEvent(Element& target, EventId id, const Dictionary& parameters);

} // namespace Rml
