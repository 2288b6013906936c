#include "layout/LayoutEngine.h"

#include <algorithm>

#include "RmlUi/Core/Context.h"
#include "RmlUi/Core/ElementDocument.h"
#include "layout/OverflowProbe.h"
#include "layout/Scrollbar.h"

namespace Rml {

namespace {

Vector2f LayoutChildren(Element& element, float content_width, float content_height)
{
    if (element.GetState().Computed().display == Display::Flex)
        return LayoutFlexChildren(element, content_width, content_height);
    return LayoutBlockChildren(element, content_width, content_height);
}

bool ScrollsVertically(const ComputedValues& values)
{
    return values.overflow_y == Overflow::Auto || values.overflow_y == Overflow::Scroll;
}

} // namespace

void UpdateLayout(ElementDocument& document, const Context& context)
{
    ElementState& state = document.GetState();
    if (!state.layout_dirty && state.has_layout)
        return;
    const Vector2f size{float(context.GetDimensions().x), float(context.GetDimensions().y)};
    // The document is positioned absolutely against the context.
    LayoutElement(document, {size.x, size.y, -1.0f, -1.0f});
    state.offset = {state.box.GetEdge(BoxArea::Margin, BoxEdge::Left), state.box.GetEdge(BoxArea::Margin, BoxEdge::Top)};
}

void LayoutElement(Element& element, const LayoutInput& input)
{
    ElementState& state = element.GetState();
    const float passed_limit = TakePassedLimit();
    if (LayoutStopped() || (!state.layout_dirty && state.has_layout && state.last_input == input))
        return;
    const ComputedValues& values = state.Computed();

    Box box;
    BuildEdges(box, values, input.containing_width);
    const float horizontal_edges = HorizontalEdges(box);
    const float vertical_edges = VerticalEdges(box);

    float content_width;
    if (input.forced_width >= 0.0f) {
        content_width = std::max(0.0f, input.forced_width - horizontal_edges);
    } else {
        const float specified = values.width.Resolve(input.containing_width, -1.0f);
        const float margins = box.GetEdge(BoxArea::Margin, BoxEdge::Left) + box.GetEdge(BoxArea::Margin, BoxEdge::Right);
        content_width = specified >= 0.0f ? ToContentSize(specified, horizontal_edges, values)
                                          : std::max(0.0f, input.containing_width - margins - horizontal_edges);
        content_width = ClampContentWidth(content_width, values, box, input.containing_width);
    }

    float content_height = -1.0f;
    if (input.forced_height >= 0.0f) {
        content_height = std::max(0.0f, input.forced_height - vertical_edges);
    } else {
        const float specified = values.height.Resolve(input.containing_height, -1.0f);
        if (specified >= 0.0f)
            content_height = ClampContentHeight(ToContentSize(specified, vertical_edges, values), values, box,
                                                input.containing_height);
    }

    // Children place themselves against this element's edges.
    state.box = box;
    const bool height_follows_content = content_height < 0.0f && values.max_height.type == Length::Type::None && !state.child_pulls_up;
    const auto lay_out_content = [&](float scrollbar_width, float content_limit) {
        state.scrollbar_width = scrollbar_width;
        const ContentLimitScope limit_scope(content_limit);
        const Vector2f extent = LayoutChildren(element, std::max(0.0f, content_width - scrollbar_width), content_height);
        const float height = content_height >= 0.0f ? content_height
                                                    : ClampContentHeight(extent.y, values, box, input.containing_height);
        box.SetContent({content_width, height});
        const Vector2f padding = box.GetSize(BoxArea::Padding);
        const float padding_top = box.GetEdge(BoxArea::Padding, BoxEdge::Top);
        const float padding_left = box.GetEdge(BoxArea::Padding, BoxEdge::Left);
        state.scroll_size = {std::max(padding.x - scrollbar_width, padding_left + extent.x + box.GetEdge(BoxArea::Padding, BoxEdge::Right)),
                             std::max(padding.y, padding_top + extent.y + box.GetEdge(BoxArea::Padding, BoxEdge::Bottom))};
        state.box = box;
    };

    const auto overflows = [&] { return state.scroll_size.y > box.GetSize(BoxArea::Padding).y + 0.5f; };
    bool needs_scrollbar = values.overflow_y == Overflow::Scroll;
    if (!needs_scrollbar && values.overflow_y == Overflow::Auto && content_height >= 0.0f && !state.child_pulls_up) {
        const float overflow_limit = content_height + 0.5f;
        const OverflowProbe probe;
        lay_out_content(0.0f, overflow_limit);
        needs_scrollbar = probe.Overflowed() || overflows();
    } else if (!needs_scrollbar) {
        // The limit passed down counts from the margin edge; the content starts further in.
        const float content_limit = passed_limit - box.GetCumulativeEdge(BoxArea::Margin, BoxEdge::Top);
        lay_out_content(0.0f, height_follows_content ? content_limit : kNoOverflowLimit);
        needs_scrollbar = ScrollsVertically(values) && overflows();
    }
    if (LayoutStopped()) {
        // An enclosing scroll container's first pass ended here; its second pass redoes this.
        state.layout_dirty = true;
        return;
    }
    if (needs_scrollbar)
        lay_out_content(PrepareVerticalScrollbar(element), kNoOverflowLimit);
    LayoutVerticalScrollbar(element);

    state.layout_dirty = false;
    state.has_layout = true;
    state.last_input = input;
    state.geometry_dirty = true;
    DirtyBounds(element);
    NoteGeometryChange();
}

} // namespace Rml
