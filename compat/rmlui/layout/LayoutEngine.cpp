/*
 * Lays out block-level elements against a LayoutInput and keeps the result while the element stays
 * clean and gets the same input again. Edges are resolved first, then the content width and height
 * come from a forced size, a specified size or the containing block, and the children are laid out
 * by flex or block flow. The lay_out_content lambda stores the box and scroll size and can run
 * twice: an overflow:auto element with a definite height first lays out without a scrollbar under
 * an OverflowProbe that stops at the first sign of overflow, then again with the scrollbar width
 * taken from its children. UpdateLayout starts all this from the document against the context's
 * size.
 */
#include "layout/LayoutEngine.h"

#include <algorithm>

#include "RmlUi/Core/Context.h"
#include "RmlUi/Core/ElementDocument.h"
#include "layout/FontAccess.h"
#include "layout/InlineLayout.h"
#include "layout/OverflowProbe.h"
#include "layout/Scrollbar.h"

namespace Rml {

namespace {

// Only block flow receives visible_end; flex children are always laid out whole.
Vector2f LayoutChildren(Element& element, float content_width, float content_height, Vector2f visible_end)
{
    if (element.GetState().Computed().display == Display::Flex)
        return LayoutFlexChildren(element, content_width, content_height);
    ForgetSettledBounds(element.GetState());
    return LayoutBlockChildren(element, content_width, content_height, visible_end);
}

bool Scrolls(Overflow overflow)
{
    return overflow == Overflow::Auto || overflow == Overflow::Scroll;
}

bool ScrollsVertically(const ComputedValues& values)
{
    return Scrolls(values.overflow_y);
}

// How far from its origin the content can be seen when the element cuts it to its client area;
// infinite otherwise. Content that can never be seen need not be kept. An element that scrolls
// (auto or scroll) is laid out whole, so that scrolling needs no new layout, and so is one that a
// script has scrolled.
Vector2f VisibleContentEnd(const ElementState& state, const ComputedValues& values, const Box& box, float content_width,
                           float content_height, float containing_height)
{
    const bool cuts = values.overflow_x == Overflow::Hidden || values.overflow_y == Overflow::Hidden ||
                      values.clip_type == ComputedValues::ClipType::Always;
    const bool scrolls = Scrolls(values.overflow_x) || Scrolls(values.overflow_y) || state.ScrollOffset() != Vector2f{};
    // Content that is never cut, can scroll, or escapes the clip may all come into sight, so
    // nothing is dropped.
    if (!cuts || scrolls || state.clip_escapes)
        return {kNoVisibleEnd, kNoVisibleEnd};
    // With auto height, clamping an infinite height leaves the max height as the visible limit, or
    // infinity when there is none.
    const float height =
        content_height >= 0.0f ? content_height : ClampContentHeight(kNoVisibleEnd, values, box, containing_height);
    // The clip covers the padding area, so the limit reaches through the right and bottom padding.
    return {content_width + box.GetEdge(BoxArea::Padding, BoxEdge::Right),
            height + box.GetEdge(BoxArea::Padding, BoxEdge::Bottom)};
}

} // namespace

void UpdateLayout(ElementDocument& document, const Context& context)
{
    ElementState& state = document.GetState();
    if (!state.layout_dirty && state.has_layout)
        return;
    const Vector2f size{float(context.GetDimensions().x), float(context.GetDimensions().y)};
    const FontFaceScope faces;
    // The document is positioned absolutely against the context.
    LayoutElement(document, {size.x, size.y, -1.0f, -1.0f});
    // The document's border box starts inside its own margins.
    state.offset = {state.box.GetEdge(BoxArea::Margin, BoxEdge::Left), state.box.GetEdge(BoxArea::Margin, BoxEdge::Top)};
}

void LayoutElement(Element& element, const LayoutInput& input)
{
    ElementState& state = element.GetState();
    // Taken before any early return, so a limit meant for this call never reaches a later element
    // laid out without one.
    const float passed_limit = TakePassedLimit();
    // Once a probe has found overflow, nothing more is laid out; a clean element with an unchanged
    // input keeps its results.
    if (LayoutStopped() || (!state.layout_dirty && state.has_layout && state.last_input == input))
        return;
    const ComputedValues& values = state.Computed();

    Box box;
    BuildEdges(box, values, input.containing_width);
    const float horizontal_edges = HorizontalEdges(box);
    const float vertical_edges = VerticalEdges(box);

    float content_width;
    if (input.forced_width >= 0.0f) {
        // A forced size is a border-box size; the edges come off it, never below zero.
        content_width = std::max(0.0f, input.forced_width - horizontal_edges);
    } else {
        const float specified = values.width.Resolve(input.containing_width, -1.0f);
        const float margins = box.GetEdge(BoxArea::Margin, BoxEdge::Left) + box.GetEdge(BoxArea::Margin, BoxEdge::Right);
        // Example for auto width: containing width 300, margins 10 and 10, edges 20 leave a
        // content width of 260.
        content_width = specified >= 0.0f ? ToContentSize(specified, horizontal_edges, values)
                                          : std::max(0.0f, input.containing_width - margins - horizontal_edges);
        content_width = ClampContentWidth(content_width, values, box, input.containing_width);
    }

    float content_height = -1.0f;
    if (input.forced_height >= 0.0f) {
        content_height = std::max(0.0f, input.forced_height - vertical_edges);
    } else {
        // With no forced or specified height, content_height stays -1, meaning the height follows
        // the children.
        const float specified = values.height.Resolve(input.containing_height, -1.0f);
        if (specified >= 0.0f)
            content_height = ClampContentHeight(ToContentSize(specified, vertical_edges, values), values, box,
                                                input.containing_height);
    }

    // Children place themselves against this element's edges.
    state.box = box;
    // Only an element whose height grows with its content can pass a limit down: a max height or a
    // child pulling content up breaks the link between content reach and the element's height.
    const bool height_follows_content = content_height < 0.0f && values.max_height.type == Length::Type::None && !state.child_pulls_up;
    // Flags from an earlier pass are reset so a second pass does not inherit them; the children
    // lose the scrollbar's width.
    const auto lay_out_content = [&](float scrollbar_width, float content_limit) {
        state.SetScrollbarWidth(scrollbar_width);
        state.content_cut = false;
        if (state.extras)
            state.extras->cut_children = 0;
        const ContentLimitScope limit_scope(content_limit);
        const float children_width = std::max(0.0f, content_width - scrollbar_width);
        const Vector2f visible_end = VisibleContentEnd(state, values, box, children_width, content_height, input.containing_height);
        const Vector2f extent = LayoutChildren(element, children_width, content_height, visible_end);
        const float height = content_height >= 0.0f ? content_height
                                                    : ClampContentHeight(extent.y, values, box, input.containing_height);
        box.SetContent({content_width, height});
        const Vector2f padding = box.GetSize(BoxArea::Padding);
        const float padding_top = box.GetEdge(BoxArea::Padding, BoxEdge::Top);
        const float padding_left = box.GetEdge(BoxArea::Padding, BoxEdge::Left);
        state.box = box;
        // Example: padding box 200 high, padding top and bottom 5, children reaching 500 give a
        // scroll height of 510; content that fits leaves the padding box size.
        state.SetScrollSize({std::max(padding.x - scrollbar_width, padding_left + extent.x + box.GetEdge(BoxArea::Padding, BoxEdge::Right)),
                             std::max(padding.y, padding_top + extent.y + box.GetEdge(BoxArea::Padding, BoxEdge::Bottom))});
    };

    // Half a pixel of tolerance keeps rounding from producing a needless scrollbar.
    const auto overflows = [&] { return state.ScrollSize().y > box.GetSize(BoxArea::Padding).y + 0.5f; };
    // Content that overflowed last time and has only gained since still does: it need not be
    // laid out without the scrollbar first (which would move every item of a long list twice).
    const bool still_overflows = state.has_layout && !state.layout_may_shrink && state.last_input == input &&
                                 state.ScrollbarWidth() > 0.0f;
    // overflow:scroll always has a scrollbar; overflow:auto skips the probe pass when it
    // overflowed last time with the same input and nothing may have shrunk.
    bool needs_scrollbar = values.overflow_y == Overflow::Scroll || (values.overflow_y == Overflow::Auto && still_overflows);
    if (!needs_scrollbar && values.overflow_y == Overflow::Auto && content_height >= 0.0f && !state.child_pulls_up) {
        // The probe's limit carries the same half-pixel tolerance as overflows().
        const float overflow_limit = content_height + 0.5f;
        const OverflowProbe probe;
        lay_out_content(0.0f, overflow_limit);
        needs_scrollbar = probe.Overflowed() || overflows();
    } else if (!needs_scrollbar) {
        // The limit passed down counts from the margin edge; the content starts further in.
        const float content_limit = passed_limit - box.GetCumulativeEdge(BoxArea::Margin, BoxEdge::Top);
        // An element whose height does not follow its content hides how far its content reaches
        // from any outer probe, so its children get no limit.
        lay_out_content(0.0f, height_follows_content ? content_limit : kNoOverflowLimit);
        // Here overflow:auto is decided only after a full pass, for an auto height or a child
        // pulling up.
        needs_scrollbar = ScrollsVertically(values) && overflows();
    }
    if (LayoutStopped()) {
        // An enclosing scroll container's first pass ended here; its second pass redoes this.
        state.layout_dirty = true;
        return;
    }
    if (needs_scrollbar)
        lay_out_content(PrepareVerticalScrollbar(element), kNoOverflowLimit);
    // Runs even without a scrollbar, so the scroll offset is clamped again to the new scroll size.
    LayoutVerticalScrollbar(element);

    state.layout_dirty = false;
    state.layout_may_shrink = false;
    state.has_layout = true;
    state.last_input = input;
    // The element is marked clean only after a pass that was not stopped, recording the input its
    // cached results belong to.
    state.geometry_dirty = true;
    DirtyBounds(element);
    NoteGeometryChange();
}

} // namespace Rml
