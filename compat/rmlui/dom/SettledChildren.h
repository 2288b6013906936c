#pragma once
// What the passes over a long list of children (style, layout, bounds) learned from its leading
// children, kept while those children stay as they were, so that the next pass of the same kind
// starts after them: a list that only gains children at its end costs a frame what its new
// children cost, however long it is. Anything else that touches the leading children (a child
// added or removed before the end, one of them made out of date) makes the pass concerned forget
// what it learned, and its next run walks every child again.
#include <limits>

#include "RmlUi/Core/Types.h"
#include "render/SubtreeBounds.h"

namespace Rml {

class Element;
struct ComputedValues;
struct ElementState;

// Below this many DOM children a pass walks them all: there is little to save.
constexpr int kSettledChildrenMinimum = 16;

// The style pass: what the leading children tell their parent.
struct SettledStyle {
    int count = 0;
    bool clip_escapes = false;
    bool pulls_up = false;
};

// The layout of a flex column whose items do not depend on one another: the line the leading
// items were laid out and placed on, and where they end.
struct SettledLayout {
    int count = 0;
    const ComputedValues* container = nullptr;
    Vector2f content_origin;
    float content_width = 0.0f;
    float content_height = 0.0f;
    float container_cross = 0.0f;
    float position = 0.0f;
    Vector2f extent;
};

// Whether the children stand one below the other, and how far their drawing reaches past their
// border boxes (see ChildrenReaching).
struct ColumnIndexState {
    bool ordered = true;
    float previous_top = -std::numeric_limits<float>::infinity();
    float previous_bottom = -std::numeric_limits<float>::infinity();
    float above = 0.0f;
    float below = 0.0f;
};

// The bounds pass: what the leading children reach, under the conditions it was gathered in.
struct SettledBounds {
    int count = 0;
    bool children_reach_out = false;
    bool indexed = false;
    Vector2f scroll_offset;
    Rect reach{};
    ColumnIndexState index;
};

struct SettledChildren {
    SettledStyle style;
    SettledLayout layout;
    SettledBounds bounds;
};

// The record of an element with enough DOM children to keep one (made on first use); null
// otherwise.
SettledChildren* SettledChildrenOf(Element& element);

// Each pass's record of the parent's children is forgotten.
void ForgetSettledStyle(ElementState& parent);
void ForgetSettledLayout(ElementState& parent);
void ForgetSettledBounds(ElementState& parent);
void ForgetSettledChildren(ElementState& parent);

} // namespace Rml
