/*
 * Turns computed style into box geometry. Edges are built first, and their border and padding sums
 * then let a specified or limiting size be read as a content size under either box-sizing.
 */
#include <algorithm>
#include <limits>

#include "layout/LayoutEngine.h"

namespace Rml {

void BuildEdges(Box& box, const ComputedValues& values, float containing_width)
{
    // Percent margins and padding on every side, top and bottom included, resolve against the
    // containing width. Margins may stay negative, while padding is floored at 0.
    for (int side = 0; side < 4; ++side) {
        const auto edge = BoxEdge(side);
        box.SetEdge(BoxArea::Margin, edge, values.margin[size_t(side)].Resolve(containing_width));
        box.SetEdge(BoxArea::Border, edge, values.border_width[size_t(side)]);
        box.SetEdge(BoxArea::Padding, edge, std::max(0.0f, values.padding[size_t(side)].Resolve(containing_width)));
    }
}

float HorizontalEdges(const Box& box)
{
    return box.GetCumulativeEdge(BoxArea::Border, BoxEdge::Left) + box.GetCumulativeEdge(BoxArea::Border, BoxEdge::Right);
}

float VerticalEdges(const Box& box)
{
    return box.GetCumulativeEdge(BoxArea::Border, BoxEdge::Top) + box.GetCumulativeEdge(BoxArea::Border, BoxEdge::Bottom);
}

float ToContentSize(float specified, float edges, const ComputedValues& values)
{
    return std::max(0.0f, values.box_sizing == BoxSizing::BorderBox ? specified - edges : specified);
}

namespace {

float Clamp(float size, const Length& min, const Length& max, float edges, float containing, const ComputedValues& values)
{
    // A negative max, the fallback passed here, sets no limit. Max is applied before min, so min
    // wins when they conflict. With border-box and 20 of edges, max-width 100 caps a width of 150
    // at 80.
    const float max_size = max.Resolve(containing, -1.0f);
    if (max_size >= 0.0f)
        size = std::min(size, ToContentSize(max_size, edges, values));
    return std::max(size, ToContentSize(min.Resolve(containing, 0.0f), edges, values));
}

} // namespace

float ClampContentWidth(float width, const ComputedValues& values, const Box& box, float containing_width)
{
    return Clamp(width, values.min_width, values.max_width, HorizontalEdges(box), containing_width, values);
}

float ClampContentHeight(float height, const ComputedValues& values, const Box& box, float containing_height)
{
    return Clamp(height, values.min_height, values.max_height, VerticalEdges(box), containing_height, values);
}

bool IsBlockLevel(const ComputedValues& values)
{
    // Inline-block counts here, so LayoutBlockChildren stacks such a child on its own instead of
    // flowing it in a line.
    return values.display == Display::Block || values.display == Display::Flex || values.display == Display::InlineBlock;
}

} // namespace Rml
