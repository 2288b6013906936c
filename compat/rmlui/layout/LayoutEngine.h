#pragma once
// Layout: the box model, block flow, single-line flexbox, inline text with br and svg, and
// vertical scrollbars. Each element is laid out against a LayoutInput; a clean element given
// the same input again keeps its results.
#include "dom/ElementState.h"

namespace Rml {

class Context;
class Element;
class ElementDocument;

// Lays out the document against the context's size when anything in it changed.
void UpdateLayout(ElementDocument& document, const Context& context);

// A block-level element (block or flex container).
void LayoutElement(Element& element, const LayoutInput& input);

// Resolves margins, borders and paddings; percentages refer to the containing width.
void BuildEdges(Box& box, const ComputedValues& values, float containing_width);
float HorizontalEdges(const Box& box); // border + padding
float VerticalEdges(const Box& box);
// A specified size (width, height, min or max) as a content-box size, given box-sizing.
float ToContentSize(float specified, float edges, const ComputedValues& values);
// Content-box width or height clamped by min and max; base is the containing size.
float ClampContentWidth(float width, const ComputedValues& values, const Box& box, float containing_width);
float ClampContentHeight(float height, const ComputedValues& values, const Box& box, float containing_height);

// Lays out the DOM children of a block container; returns their extent from the content origin.
// Text past visible_end (see LayoutInlineRun) is not kept.
Vector2f LayoutBlockChildren(Element& element, float content_width, float content_height, Vector2f visible_end);
// Lays out the DOM children of a flex container.
Vector2f LayoutFlexChildren(Element& element, float content_width, float content_height);

// The border-box width the element takes when nothing forces it narrower.
float GetMaxContentWidth(Element& element);

bool IsBlockLevel(const ComputedValues& values);

} // namespace Rml
