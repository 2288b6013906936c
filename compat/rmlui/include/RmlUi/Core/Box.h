#pragma once
// The box model of one element: content size and the padding, border and margin edges.
#include "Types.h"

namespace Rml {

enum class BoxArea { Margin = 0, Border = 1, Padding = 2, Content = 3 };
enum class BoxEdge { Top = 0, Right = 1, Bottom = 2, Left = 3 };

class Box {
public:
    Box() = default;
    explicit Box(Vector2f content_size) : content_(content_size) {}

    // Layout asks for sizes and positions of thousands of boxes: these stay inline.
    Vector2f GetSize(BoxArea area = BoxArea::Content) const
    {
        if (area == BoxArea::Content)
            return content_;
        return {content_.x + GetCumulativeEdge(area, BoxEdge::Left) + GetCumulativeEdge(area, BoxEdge::Right),
                content_.y + GetCumulativeEdge(area, BoxEdge::Top) + GetCumulativeEdge(area, BoxEdge::Bottom)};
    }
    void SetContent(Vector2f content_size) { content_ = content_size; }
    // Top-left of an area relative to the top-left of the border area.
    Vector2f GetPosition(BoxArea area = BoxArea::Content) const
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

    float GetEdge(BoxArea area, BoxEdge edge) const { return edges_[int(area)][int(edge)]; }
    void SetEdge(BoxArea area, BoxEdge edge, float size) { edges_[int(area)][int(edge)] = size; }
    // Sum of the edges from the content outwards up to and including the given area.
    float GetCumulativeEdge(BoxArea area, BoxEdge edge) const
    {
        float size = 0.0f;
        for (int current = int(BoxArea::Padding); current >= int(area); --current)
            size += edges_[current][int(edge)];
        return size;
    }

    bool operator==(const Box& other) const = default;

private:
    Vector2f content_;
    // Indexed by the area (margin, border, padding) and the edge; content has no edges.
    float edges_[3][4] = {};
};

} // namespace Rml
