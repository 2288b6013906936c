/*
 * Builds one mesh for an element's background and border from a single rounded contour. FitRadii
 * scales the corner radii so neighbouring corners never overlap. BuildContour walks the corners
 * clockwise from top-left, emitting matching outer and inner points and the side each segment
 * belongs to. BuildBackgroundBorder fans the inner points into the fill and joins each outer/inner
 * segment pair into a quad in its side's colour.
 */
#include "render/BackgroundBorder.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "core/ClampToInt.h"

namespace Rml {

namespace {

// Also indexes the border widths and border colours, so it must match their top, right, bottom,
// left order.
enum Side { kTop, kRight, kBottom, kLeft };

struct Contour {
    std::vector<Vector2f> outer;
    std::vector<Vector2f> inner;
    // Same length as outer and inner; the last entry closes the loop back to point 0.
    std::vector<int> side; // of the segment from point i to point i + 1
};

// Radii shrunk together so that no two corners overlap, then rounded to whole pixels.
std::array<float, 4> FitRadii(std::array<float, 4> radii, Vector2f size)
{
    // One factor for all four corners keeps their proportions: width 100 with top radii 80 and 60
    // gives 100 / 140, so they round to 57 and 43.
    float scale = 1.0f;
    const auto limit = [&](float length, float a, float b) {
        if (a + b > length && a + b > 0.0f)
            scale = std::min(scale, length / (a + b));
    };
    limit(size.x, radii[0], radii[1]);
    limit(size.x, radii[3], radii[2]);
    limit(size.y, radii[0], radii[3]);
    limit(size.y, radii[1], radii[2]);
    float sum = 0.0f;
    for (float& radius : radii) {
        radius = std::round(std::max(0.0f, radius * scale));
        sum += radius;
    }
    // Radii summing to one pixel or less, such as a lone radius of 1, are dropped so the box stays
    // square.
    if (sum <= 1.0f)
        radii.fill(0.0f);
    return radii;
}

Contour BuildContour(Vector2f size, const std::array<float, 4>& border, const std::array<float, 4>& radii)
{
    // Corners clockwise from top-left: the arc's centre sign, its start angle and its sides.
    struct Corner {
        float sign_x, sign_y;
        float start_angle;
        Side first, second, next;
        int border_x, border_y;
    };
    // Angles are in screen space with y pointing down, so top-left sweeps from 180 (on the left
    // edge) to 270 (on the top edge); next is the straight edge to the following corner.
    static constexpr Corner kCorners[4] = {
        {1, 1, 180.0f, kLeft, kTop, kTop, kLeft, kTop},
        {-1, 1, 270.0f, kTop, kRight, kRight, kRight, kTop},
        {-1, -1, 0.0f, kRight, kBottom, kBottom, kRight, kBottom},
        {1, -1, 90.0f, kBottom, kLeft, kLeft, kLeft, kBottom},
    };
    Contour contour;
    for (int c = 0; c < 4; ++c) {
        const Corner& corner = kCorners[c];
        const float radius = radii[size_t(c)];
        const float bx = border[size_t(corner.border_x)];
        const float by = border[size_t(corner.border_y)];
        const float corner_x = corner.sign_x > 0 ? 0.0f : size.x;
        const float corner_y = corner.sign_y > 0 ? 0.0f : size.y;
        const Vector2f outer_centre{corner_x + corner.sign_x * radius, corner_y + corner.sign_y * radius};
        // A border wider than the radius squares the inner corner: radius 10 with a left border of
        // 12 puts the inner centre 12 in, with an inner x radius of 0.
        const Vector2f inner_centre{corner_x + corner.sign_x * std::max(radius, bx),
                                    corner_y + corner.sign_y * std::max(radius, by)};
        const Vector2f inner_radius{std::max(0.0f, radius - bx), std::max(0.0f, radius - by)};
        // A square corner yields one outer/inner point pair; a rounded one gets a segment per
        // pixel of radius, at most 16.
        const int segments = radius > 0.0f ? ClampToInt(radius, 1, 16) : 0;
        for (int k = 0; k <= segments; ++k) {
            const float t = segments ? float(k) / float(segments) : 0.0f;
            const float angle = (corner.start_angle + 90.0f * t) * std::numbers::pi_v<float> / 180.0f;
            const float cosine = std::cos(angle);
            const float sine = std::sin(angle);
            contour.outer.push_back({outer_centre.x + radius * cosine, outer_centre.y + radius * sine});
            contour.inner.push_back({inner_centre.x + inner_radius.x * cosine, inner_centre.y + inner_radius.y * sine});
            // With 5 segments, the midpoints 0.1 and 0.3 go to first, and 0.5 onward go to second.
            if (k < segments)
                contour.side.push_back((float(k) + 0.5f) / float(segments) < 0.5f ? corner.first : corner.second);
        }
        contour.side.push_back(corner.next);
    }
    return contour;
}

void AddQuad(Geometry& geometry, const std::array<Vector2f, 4>& corners, Colourb colour)
{
    const int base = int(geometry.Vertices().size());
    for (const Vector2f& corner : corners)
        geometry.Vertices().push_back({corner, colour, {}});
    for (int index : {0, 1, 2, 0, 2, 3})
        geometry.Indices().push_back(base + index);
}

} // namespace

void BuildBackgroundBorder(Geometry& geometry, const Box& box, const ComputedValues& values)
{
    const Vector2f size = box.GetSize(BoxArea::Border);
    const std::array<float, 4> border = {box.GetEdge(BoxArea::Border, BoxEdge::Top), box.GetEdge(BoxArea::Border, BoxEdge::Right),
                                         box.GetEdge(BoxArea::Border, BoxEdge::Bottom), box.GetEdge(BoxArea::Border, BoxEdge::Left)};
    const Contour contour = BuildContour(size, border, FitRadii(values.border_radius, size));
    const int count = int(contour.outer.size());

    if (values.background_color.alpha > 0) {
        const int base = int(geometry.Vertices().size());
        for (const Vector2f& point : contour.inner)
            geometry.Vertices().push_back({point, values.background_color, {}});
        // A fan from inner point 0: n points give n - 2 triangles over the padding area.
        for (int k = 1; k + 1 < count; ++k)
            for (int index : {0, k, k + 1})
                geometry.Indices().push_back(base + index);
    }
    for (int i = 0; i < count; ++i) {
        const int side = contour.side[size_t(i)];
        const Colourb colour = values.border_color[size_t(side)];
        if (border[size_t(side)] <= 0.0f || colour.alpha == 0)
            continue;
        const int next = (i + 1) % count;
        AddQuad(geometry, {contour.outer[size_t(i)], contour.outer[size_t(next)], contour.inner[size_t(next)], contour.inner[size_t(i)]},
                colour);
    }
}

} // namespace Rml
