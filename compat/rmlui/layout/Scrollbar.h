#pragma once
// The generated vertical scrollbar of an element whose content overflows: a non-DOM child
// "scrollbarvertical" holding "slidertrack", "sliderbar", "sliderarrowdec" and
// "sliderarrowinc", styled by the document's sheet like any element.
#include "RmlUi/Core/Types.h"

namespace Rml {

class Element;

// Makes and styles the scrollbar the first time; returns the width it takes (its margin box).
float PrepareVerticalScrollbar(Element& element);
// Sizes and places the parts for the element's box and scroll position.
void LayoutVerticalScrollbar(Element& element);
// Clamps the position to the scrollable range, sets it and moves the slider.
void SetScrollPosition(Element& element, Vector2f position);

} // namespace Rml
