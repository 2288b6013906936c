/*
 * Gives the sizes and positions of a box's nested areas, measured from the top-left of its border
 * area, with margin outermost and content innermost.
 */
#include "RmlUi/Core/Box.h"

namespace Rml {

float Box::GetCumulativeEdge(BoxArea area, BoxEdge edge) const
{
    float size = 0.0f;
    // Sums from padding outward to the given area: padding 4, border 1 and margin 2 give 4, 5 and
    // 7, while Content sums nothing.
    for (int current = int(BoxArea::Padding); current >= int(area); --current)
        size += edges_[current][int(edge)];
    return size;
}

Vector2f Box::GetSize(BoxArea area) const
{
    if (area == BoxArea::Content)
        return content_;
    return {content_.x + GetCumulativeEdge(area, BoxEdge::Left) + GetCumulativeEdge(area, BoxEdge::Right),
            content_.y + GetCumulativeEdge(area, BoxEdge::Top) + GetCumulativeEdge(area, BoxEdge::Bottom)};
}

Vector2f Box::GetPosition(BoxArea area) const
{
    if (area == BoxArea::Margin)
        return {-edges_[int(BoxArea::Margin)][int(BoxEdge::Left)], -edges_[int(BoxArea::Margin)][int(BoxEdge::Top)]};
    Vector2f position;
    for (int current = int(BoxArea::Border); current < int(area); ++current) {
        position.x += edges_[current][int(BoxEdge::Left)];
        position.y += edges_[current][int(BoxEdge::Top)];
    }
    return position;
}

} // namespace Rml
