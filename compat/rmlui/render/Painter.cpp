#include "render/Painter.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "RmlUi/Core/ElementDocument.h"
#include "RmlUi/Core/ElementText.h"
#include "dom/ElementSVG.h"
#include "dom/ElementState.h"
#include "render/BackgroundBorder.h"
#include "render/ContentGeometry.h"

namespace Rml {

namespace {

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
    Rect Union(const Rect& other) const
    {
        return {std::min(left, other.left), std::min(top, other.top), std::max(right, other.right), std::max(bottom, other.bottom)};
    }
    Rect Offset(Vector2f by) const { return {left + by.x, top + by.y, right + by.x, bottom + by.y}; }
};

// The clip in force: the intersection of the client areas of the clipping ancestors, each
// level linked to the one outside it so that "clip: n" can step out of n levels.
struct ClipChain {
    Rect rect;
    const ClipChain* outer;
};

Rect BorderRect(const ElementState& state, Vector2f origin)
{
    const Vector2f size = state.box.GetSize(BoxArea::Border);
    return {origin.x, origin.y, origin.x + size.x, origin.y + size.y};
}

// Where an element draws: its border box, or for text the area its lines cover.
Rect DrawnRect(const ElementState& state, Vector2f origin)
{
    if (state.fragments.empty())
        return BorderRect(state, origin);
    const float line_height = state.Computed().line_height;
    Rect rect{origin.x, origin.y, origin.x, origin.y};
    for (const TextFragment& fragment : state.fragments) {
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

const ClipChain* OwnClip(const ComputedValues& values, const ClipChain* inherited)
{
    switch (values.clip_type) {
    case ComputedValues::ClipType::None: return nullptr;
    case ComputedValues::ClipType::Number:
        for (int level = 0; level < values.clip_levels && inherited; ++level)
            inherited = inherited->outer;
        return inherited;
    default: return inherited;
    }
}

// The clip the element's children get: its own, narrowed to its client area when it hides
// overflow and its content does overflow.
std::optional<ClipChain> ChildClip(const ElementState& state, Vector2f origin, const ClipChain* own)
{
    if (!state.ClipsChildren())
        return std::nullopt;
    const Vector2f client_origin = origin + state.box.GetPosition(BoxArea::Padding);
    const Vector2f client_size = state.GetClientSize();
    Rect rect{client_origin.x, client_origin.y, client_origin.x + client_size.x, client_origin.y + client_size.y};
    if (own)
        rect = rect.Intersect(own->rect);
    return ClipChain{rect, own};
}

// Children in paint order: the DOM children, then the generated scrollbar while it is in use.
int NumPaintedChildren(const Element& element)
{
    return element.GetState().scrollbar_width > 0.0f ? element.GetNumChildren(true) : element.GetNumChildren();
}

// What the offset of the painted child at `index` counts from: DOM children scroll with the
// element, the scrollbar does not.
Vector2f ChildParentOrigin(const Element& element, int index, Vector2f origin)
{
    return index < element.GetNumChildren() ? origin - element.GetState().scroll_offset : origin;
}

// The area the element and its descendants may draw on or be hit in, from its border-box
// origin; found once per geometry generation, so that a frame or a hit test passes over the
// subtrees away from the point or the view without entering them.
Rect SubtreeBounds(Element& element)
{
    ElementState& state = element.GetState();
    if (state.bounds_generation == GeometryGeneration())
        return {state.bounds_min.x, state.bounds_min.y, state.bounds_max.x, state.bounds_max.y};
    Rect bounds{0.0f, 0.0f, 0.0f, 0.0f};
    if (IsShown(state)) {
        bounds = BorderRect(state, {}).Union(DrawnRect(state, {}));
        // Clipped children stay within the client area, inside the border box.
        if (!state.ClipsChildren() || state.clip_escapes)
            for (int i = 0; i < NumPaintedChildren(element); ++i) {
                Element& child = *element.GetChild(i);
                const Rect child_bounds = SubtreeBounds(child);
                if (child_bounds.right > child_bounds.left || child_bounds.bottom > child_bounds.top)
                    bounds = bounds.Union(child_bounds.Offset(ChildParentOrigin(element, i, {}) + child.GetState().offset));
            }
    }
    state.bounds_min = {bounds.left, bounds.top};
    state.bounds_max = {bounds.right, bounds.bottom};
    state.bounds_generation = GeometryGeneration();
    return bounds;
}

class Painter {
public:
    Painter(RenderInterface& render_interface, Vector2i viewport)
        : render_interface_(render_interface), viewport_{0.0f, 0.0f, float(viewport.x), float(viewport.y)}
    {
    }
    ~Painter()
    {
        if (applied_)
            render_interface_.EnableScissorRegion(false);
    }

    void Paint(Element& element, Vector2f parent_origin, const ClipChain* inherited)
    {
        ElementState& state = element.GetState();
        if (!IsShown(state))
            return;
        const Vector2f origin = parent_origin + state.offset;
        const ClipChain* clip = OwnClip(state.Computed(), inherited);

        // Only what can be seen is built and drawn.
        const Rect visible = clip ? clip->rect.Intersect(viewport_) : viewport_;
        // A descendant that escapes the clip can still show anywhere in the viewport.
        if (!(state.clip_escapes ? viewport_ : visible).Overlaps(SubtreeBounds(element).Offset(origin)))
            return;
        if (visible.Overlaps(DrawnRect(state, origin))) {
            if (state.geometry_dirty)
                BuildGeometry(element);
            RenderCache& cache = *state.render;
            if (!cache.background.Empty() || !cache.content.empty()) {
                ApplyClip(clip);
                const Vector2f translation{std::round(origin.x), std::round(origin.y)};
                cache.background.Render(render_interface_, translation);
                RenderContent(render_interface_, cache.content, cache.content_pages, translation);
            }
        }

        const std::optional<ClipChain> child_clip = ChildClip(state, origin, clip);
        const ClipChain* children_clip = child_clip ? &*child_clip : clip;
        for (int i = 0; i < NumPaintedChildren(element); ++i)
            Paint(*element.GetChild(i), ChildParentOrigin(element, i, origin), children_clip);
    }

private:
    void BuildGeometry(Element& element)
    {
        ElementState& state = element.GetState();
        state.render = std::make_unique<RenderCache>();
        RenderCache& cache = *state.render;
        BuildBackgroundBorder(cache.background, state.box, state.Computed());
        if (auto* text = dynamic_cast<ElementText*>(&element))
            BuildTextGeometry(*text, cache.content, cache.content_pages);
        else if (auto* svg = dynamic_cast<ElementSVG*>(&element))
            BuildSvgGeometry(*svg, render_interface_, cache.content);
        cache.content_pages.resize(cache.content.size(), 0);
        state.geometry_dirty = false;
    }

    void ApplyClip(const ClipChain* clip)
    {
        std::optional<std::array<int, 4>> region;
        if (clip) {
            const Rect& rect = clip->rect;
            const int left = int(std::round(rect.left));
            const int top = int(std::round(rect.top));
            region = std::array<int, 4>{left, top, std::max(0, int(std::round(rect.right)) - left),
                                        std::max(0, int(std::round(rect.bottom)) - top)};
        }
        if (region == applied_)
            return;
        render_interface_.EnableScissorRegion(region.has_value());
        if (region)
            render_interface_.SetScissorRegion((*region)[0], (*region)[1], (*region)[2], (*region)[3]);
        applied_ = region;
    }

    RenderInterface& render_interface_;
    const Rect viewport_;
    std::optional<std::array<int, 4>> applied_;
};

Element* HitTest(Element& element, Vector2f parent_origin, const ClipChain* inherited, Vector2f point, const Element* ignore)
{
    const ElementState& state = element.GetState();
    if (!IsShown(state) || &element == ignore)
        return nullptr;
    const ClipChain* clip = OwnClip(state.Computed(), inherited);
    if (clip && !state.clip_escapes && !clip->rect.Contains(point))
        return nullptr;
    const Vector2f origin = parent_origin + state.offset;
    if (!SubtreeBounds(element).Offset(origin).Contains(point) || dynamic_cast<ElementText*>(&element))
        return nullptr;
    const std::optional<ClipChain> child_clip = ChildClip(state, origin, clip);
    const ClipChain* children_clip = child_clip ? &*child_clip : clip;

    // Children painted last are on top: search them first.
    for (int i = NumPaintedChildren(element) - 1; i >= 0; --i)
        if (Element* found = HitTest(*element.GetChild(i), ChildParentOrigin(element, i, origin), children_clip, point, ignore))
            return found;
    const bool inside_clip = !clip || clip->rect.Contains(point);
    return inside_clip && BorderRect(state, origin).Contains(point) ? &element : nullptr;
}

} // namespace

void RenderDocuments(RenderInterface& render_interface, const std::vector<ElementDocument*>& documents, Vector2i viewport)
{
    Painter painter(render_interface, viewport);
    for (ElementDocument* document : documents)
        painter.Paint(*document, {}, nullptr);
}

Element* FindElementAtPoint(ElementDocument& document, Vector2f point, const Element* ignore_element)
{
    return HitTest(document, {}, nullptr, point, ignore_element);
}

} // namespace Rml
