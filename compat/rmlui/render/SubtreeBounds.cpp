#include "render/SubtreeBounds.h"

#include <cmath>
#include <limits>

#include "RmlUi/Core/Element.h"
#include "dom/ElementState.h"

namespace Rml {

namespace {

// Below this many children a linear walk costs less than keeping the column's index.
constexpr int kIndexedChildren = 16;

float BorderHeight(const ElementState& state)
{
    return state.box.GetSize(BoxArea::Border).y;
}

// Finds whether the children stand one below the other (tops and bottoms never go back up),
// and how far their drawing reaches above and below their border boxes.
class ColumnIndexer {
public:
    void Add(const ElementState& child, const Rect& child_bounds)
    {
        if (!child.has_layout || child.Computed().display == Display::None) {
            ordered_ = false;
            return;
        }
        const float top = child.offset.y;
        const float bottom = top + BorderHeight(child);
        ordered_ = ordered_ && top >= previous_top_ && bottom >= previous_bottom_;
        previous_top_ = top;
        previous_bottom_ = bottom;
        if (!child_bounds.Empty()) {
            above_ = std::max(above_, -child_bounds.top);
            below_ = std::max(below_, child_bounds.bottom - BorderHeight(child));
        }
    }

    void Store(ElementState& state) const
    {
        ElementExtras& extras = state.Extras();
        extras.column = ordered_ ? ColumnIndex::Ordered : ColumnIndex::None;
        extras.column_reach_above = above_;
        extras.column_reach_below = below_;
    }

private:
    bool ordered_ = true;
    float previous_top_ = -std::numeric_limits<float>::infinity();
    float previous_bottom_ = -std::numeric_limits<float>::infinity();
    float above_ = 0.0f;
    float below_ = 0.0f;
};

// The DOM children that were not cut away.
int KeptChildren(const Element& element)
{
    return element.GetNumChildren() - element.GetState().CutChildren();
}

} // namespace

Rect BorderRect(const ElementState& state, Vector2f origin)
{
    const Vector2f size = state.box.GetSize(BoxArea::Border);
    return {origin.x, origin.y, origin.x + size.x, origin.y + size.y};
}

Rect DrawnRect(const ElementState& state, Vector2f origin)
{
    const std::vector<TextFragment>& fragments = state.Fragments();
    if (fragments.empty())
        return BorderRect(state, origin);
    const float line_height = state.Computed().line_height;
    Rect rect{origin.x, origin.y, origin.x, origin.y};
    for (const TextFragment& fragment : fragments) {
        rect.left = std::min(rect.left, origin.x + fragment.position.x);
        rect.right = std::max(rect.right, origin.x + fragment.position.x + fragment.width);
        rect.top = std::min(rect.top, origin.y + fragment.position.y - line_height);
        rect.bottom = std::max(rect.bottom, origin.y + fragment.position.y + line_height);
    }
    return rect;
}

bool IsShown(const ElementState& state)
{
    return state.has_layout && state.Computed().display != Display::None && state.Computed().visibility == Visibility::Visible;
}

int NumPaintedChildren(const Element& element)
{
    return element.GetState().ScrollbarWidth() > 0.0f ? element.GetNumChildren(true) : element.GetNumChildren();
}

Vector2f ChildParentOrigin(const Element& element, int index, Vector2f origin)
{
    return index < element.GetNumChildren() ? origin - element.GetState().ScrollOffset() : origin;
}

Rect SubtreeBounds(Element& element)
{
    ElementState& state = element.GetState();
    if (!state.bounds_dirty)
        return state.bounds;
    Rect bounds{0.0f, 0.0f, 0.0f, 0.0f};
    if (state.extras)
        state.extras->column = ColumnIndex::None;
    if (IsShown(state)) {
        bounds = BorderRect(state, {}).Union(DrawnRect(state, {}));
        // Clipped children stay within the client area, inside the border box; a long column
        // is still walked once for its index.
        const bool children_reach_out = !state.ClipsChildren() || state.clip_escapes;
        const int kept = KeptChildren(element);
        const bool indexed = kept >= kIndexedChildren;
        ColumnIndexer indexer;
        const auto add_child = [&](int i) {
            Element& child = *element.GetChild(i);
            const Rect child_bounds = SubtreeBounds(child);
            if (indexed && i < kept)
                indexer.Add(child.GetState(), child_bounds);
            if (children_reach_out && !child_bounds.Empty())
                bounds = bounds.Union(child_bounds.Offset(ChildParentOrigin(element, i, {}) + child.GetState().offset));
        };
        if (children_reach_out || indexed) {
            for (int i = 0; i < kept; ++i)
                add_child(i);
            for (int i = element.GetNumChildren(); i < NumPaintedChildren(element); ++i)
                add_child(i);
        }
        if (indexed)
            indexer.Store(state);
    }
    state.bounds = bounds;
    state.bounds_dirty = false;
    return bounds;
}

void DirtyBounds(Element& element)
{
    for (Element* ancestor = &element; ancestor && !ancestor->GetState().bounds_dirty; ancestor = ancestor->GetParentNode())
        ancestor->GetState().bounds_dirty = true;
}

ChildRange ChildrenReaching(Element& element, Vector2f origin, float top, float bottom)
{
    const int count = KeptChildren(element);
    SubtreeBounds(element);
    const ElementState& state = element.GetState();
    if (!state.extras || state.extras->column != ColumnIndex::Ordered)
        return {0, count};
    const ElementExtras& column = *state.extras;
    const float base = origin.y - column.scroll_offset.y;
    const auto child_state = [&](int index) -> const ElementState& { return element.GetChild(index)->GetState(); };
    // The first child whose reach ends below `top`; bottoms never go back up.
    int first = 0;
    for (int step = count; step > 0;) {
        const int half = step / 2;
        const ElementState& child = child_state(first + half);
        if (base + child.offset.y + BorderHeight(child) + column.column_reach_below <= top) {
            first += half + 1;
            step -= half + 1;
        } else {
            step = half;
        }
    }
    // The first child from there whose reach starts at or below `bottom`; tops never go back up.
    int last = first;
    for (int step = count - first; step > 0;) {
        const int half = step / 2;
        if (base + child_state(last + half).offset.y - column.column_reach_above < bottom) {
            last += half + 1;
            step -= half + 1;
        } else {
            step = half;
        }
    }
    return {first, last};
}

} // namespace Rml
