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
    explicit ColumnIndexer(const ColumnIndexState& state) : state_(state) {}

    void Add(const ElementState& child, const Rect& child_bounds)
    {
        if (!child.has_layout || child.Computed().display == Display::None) {
            state_.ordered = false;
            return;
        }
        const float top = child.offset.y;
        const float bottom = top + BorderHeight(child);
        state_.ordered = state_.ordered && top >= state_.previous_top && bottom >= state_.previous_bottom;
        state_.previous_top = top;
        state_.previous_bottom = bottom;
        if (!child_bounds.Empty()) {
            state_.above = std::max(state_.above, -child_bounds.top);
            state_.below = std::max(state_.below, child_bounds.bottom - BorderHeight(child));
        }
    }

    void Store(ElementState& state) const
    {
        ElementExtras& extras = state.Extras();
        extras.column = state_.ordered ? ColumnIndex::Ordered : ColumnIndex::None;
        extras.column_reach_above = state_.above;
        extras.column_reach_below = state_.below;
    }

    const ColumnIndexState& State() const { return state_; }

private:
    ColumnIndexState state_;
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
    SettledChildren* settled = SettledChildrenOf(element);
    if (IsShown(state)) {
        bounds = BorderRect(state, {}).Union(DrawnRect(state, {}));
        // Clipped children stay within the client area, inside the border box; a long column
        // is still walked once for its index, except for its leading children unchanged since the
        // last walk under the same conditions (see dom/SettledChildren.h).
        const int kept = KeptChildren(element);
        SettledBounds walked;
        walked.children_reach_out = !state.ClipsChildren() || state.clip_escapes;
        walked.indexed = kept >= kIndexedChildren;
        walked.scroll_offset = state.ScrollOffset();
        if (settled && settled->bounds.count <= kept && settled->bounds.children_reach_out == walked.children_reach_out &&
            settled->bounds.indexed == walked.indexed && settled->bounds.scroll_offset == walked.scroll_offset)
            walked = settled->bounds;
        ColumnIndexer indexer(walked.index);
        const auto add_child = [&](int i, Rect& reach) {
            Element& child = *element.GetChild(i);
            const Rect child_bounds = SubtreeBounds(child);
            if (walked.indexed && i < kept)
                indexer.Add(child.GetState(), child_bounds);
            if (walked.children_reach_out && !child_bounds.Empty())
                reach = reach.Union(child_bounds.Offset(ChildParentOrigin(element, i, {}) + child.GetState().offset));
        };
        if (walked.children_reach_out || walked.indexed) {
            for (int i = walked.count; i < kept; ++i)
                add_child(i, walked.reach);
            for (int i = element.GetNumChildren(); i < NumPaintedChildren(element); ++i)
                add_child(i, bounds);
            bounds = bounds.Union(walked.reach);
        }
        if (walked.indexed)
            indexer.Store(state);
        walked.count = kept;
        walked.index = indexer.State();
        if (settled)
            settled->bounds = walked;
    } else if (settled) {
        settled->bounds = {};
    }
    state.bounds = bounds;
    state.bounds_dirty = false;
    return bounds;
}

// A child newly out of date makes its parent's bounds pass forget the settled children.
void DirtyBounds(Element& element)
{
    for (Element* ancestor = &element; ancestor && !ancestor->GetState().bounds_dirty; ancestor = ancestor->GetParentNode()) {
        ancestor->GetState().bounds_dirty = true;
        if (Element* parent = ancestor->GetParentNode())
            ForgetSettledBounds(parent->GetState());
    }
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
