#pragma once
// A small debugging overlay drawn over one context: the hovered element's border box and a
// label with its tag, id, classes and size. It takes no input, so the documents under it
// behave as without it.
namespace Rml {

class Context;

namespace Debugger {

// Chooses the context the overlay is drawn into; false for none or while already initialised.
bool Initialise(Context* context);
// Forgets the context and the overlay's geometry; Rml::Shutdown calls it.
void Shutdown();
// Hidden until made visible; has no effect before Initialise.
void SetVisible(bool visibility);
bool IsVisible();

} // namespace Debugger
} // namespace Rml
