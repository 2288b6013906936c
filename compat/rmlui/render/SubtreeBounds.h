#pragma once
// Where an element and its descendants may draw or be hit, kept per element until layout,
// scrolling or a style that shows, hides or clips changes it; and, for a column of children, the
// range of them that can reach a band of the screen, found by binary search over their offsets.
#include <algorithm>

#include "RmlUi/Core/Types.h"

namespace Rml {

class Element;
struct ElementState;

struct Rect {
    float left, top, right, bottom;

    Rect Intersect(const Rect& other) const
    {
        return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right), std::min(bottom, other.bottom)};
    }
    bool Overlaps(const Rect& other) const
    {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
    bool Contains(Vector2f point) const { return point.x >= left && point.x < right && point.y >= top && point.y < bottom; }
    bool Empty() const { return right <= left && bottom <= top; }
    Rect Union(const Rect& other) const
    {
        return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right), std::max(bottom, other.bottom)};
    }
    Rect Offset(Vector2f by) const { return {left + by.x, top + by.y, right + by.x, bottom + by.y}; }
};

Rect BorderRect(const ElementState& state, Vector2f origin);
// Where an element draws: its border box, or for text the area its lines cover.
Rect DrawnRect(const ElementState& state, Vector2f origin);
// Laid out, displayed and visible.
bool IsShown(const ElementState& state);

// Children in paint order: the DOM children, then the generated scrollbar while it is in use.
int NumPaintedChildren(const Element& element);
// What the offset of the painted child at `index` counts from: DOM children scroll with the
// element, the scrollbar does not.
Vector2f ChildParentOrigin(const Element& element, int index, Vector2f origin);

// From the element's border-box origin.
Rect SubtreeBounds(Element& element);

// The DOM children [first, last) of an element whose origin is at `origin` that can reach the
// band between top and bottom; every DOM child when they do not stand in a column.
struct ChildRange {
    int first;
    int last;
};
ChildRange ChildrenReaching(Element& element, Vector2f origin, float top, float bottom);

} // namespace Rml
