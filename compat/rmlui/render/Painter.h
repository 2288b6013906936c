#pragma once
// Draws documents in tree order with per-element clipping, and finds the element under a point.
#include <vector>

#include "RmlUi/Core/RenderInterface.h"

namespace Rml {

class Element;
class ElementDocument;

// Scissor calls are made only when the clip changes; a frame never ends with one active.
void RenderDocuments(RenderInterface& render_interface, const std::vector<ElementDocument*>& documents, Vector2i viewport);
// The deepest visible element (text excluded) whose border box holds the point, inside its clip.
Element* FindElementAtPoint(ElementDocument& document, Vector2f point, const Element* ignore_element);

} // namespace Rml
