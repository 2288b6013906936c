/*
 * Paints documents depth-first and finds the element under a point, with both walking the tree
 * under the same clip rules. Each element's origin is its parent's plus its offset, less the
 * scroll offset for DOM children. Its clip is a ClipChain resolved from the inherited one, and
 * ChildClip narrows it for the children. Painter builds geometry lazily, skips subtrees whose
 * bounds miss the visible area, and tracks the scissor state it applied so calls are made only on
 * change. HitTest visits children in reverse paint order.
 */
#include "render/Painter.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "RmlUi/Core/ElementDocument.h"
#include "RmlUi/Core/ElementText.h"
#include "core/ClampToInt.h"
#include "dom/ElementSVG.h"
#include "dom/ElementState.h"
#include "render/BackgroundBorder.h"
#include "render/ContentGeometry.h"
#include "render/SubtreeBounds.h"

namespace Rml {

namespace {

// Scissor edges of a far-off clip stop here, well beyond any screen, so that the width between
// two of them still fits in an int.
constexpr int kFarthestPixel = std::numeric_limits<int>::max() / 2;

// The clip in force: the intersection of the client areas of the clipping ancestors, each
// level linked to the one outside it so that "clip: n" can step out of n levels.
struct ClipChain {
    Rect rect;
    const ClipChain* outer;
};

const ClipChain* OwnClip(const ComputedValues& values, const ClipChain* inherited)
{
    switch (values.clip_type) {
    // "clip: none" leaves the element unclipped, whatever its ancestors clip.
    case ComputedValues::ClipType::None: return nullptr;
    case ComputedValues::ClipType::Number:
        // With clip_levels 2 on a chain A, B, C it returns C; stepping past the outermost level
        // gives no clip.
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
    // Keeps the child clip inside every clip already in force.
    if (own)
        rect = rect.Intersect(own->rect);
    // Returned by value; callers keep it on their stack for as long as the children they pass it
    // to can link to it.
    return ClipChain{rect, own};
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
            // The clip is applied only when something is drawn, which spares scissor calls for
            // empty elements.
            if (!cache.background.Empty() || !cache.content.empty()) {
                ApplyClip(clip);
                const Vector2f translation{std::round(origin.x), std::round(origin.y)};
                cache.background.Render(render_interface_, translation);
                RenderContent(render_interface_, cache.content, cache.content_pages, translation);
            }
        }

        const std::optional<ClipChain> child_clip = ChildClip(state, origin, clip);
        const ClipChain* children_clip = child_clip ? &*child_clip : clip;
        // Children outside the view are not visited: a child reaching into it is one below the
        // clip's top and above its bottom.
        const Rect band = state.clip_escapes || !children_clip ? viewport_ : children_clip->rect.Intersect(viewport_);
        // ChildrenReaching returns all children unless they are indexed as an ordered column, in
        // which case it binary searches for those reaching into the band.
        const ChildRange range = ChildrenReaching(element, origin, band.top, band.bottom);
        for (int i = range.first; i < range.last; ++i)
            Paint(*element.GetChild(i), ChildParentOrigin(element, i, origin), children_clip);
        // Children past the DOM children exist only with a scrollbar width; they are painted after
        // the DOM children, on top of them, and without the scroll offset.
        for (int i = element.GetNumChildren(); i < NumPaintedChildren(element); ++i)
            Paint(*element.GetChild(i), ChildParentOrigin(element, i, origin), children_clip);
    }

private:
    void BuildGeometry(Element& element)
    {
        ElementState& state = element.GetState();
        // Rebuilt from scratch, which drops every mesh and compiled copy of the previous cache.
        state.render = std::make_unique<RenderCache>();
        RenderCache& cache = *state.render;
        BuildBackgroundBorder(cache.background, state.box, state.Computed());
        if (auto* text = dynamic_cast<ElementText*>(&element))
            BuildTextGeometry(*text, cache.content, cache.content_pages);
        else if (auto* svg = dynamic_cast<ElementSVG*>(&element))
            BuildSvgGeometry(*svg, render_interface_, cache.content);
        // SVG content adds no pages, so it gets 0 entries, which RenderContent reads as "keep its
        // own texture".
        cache.content_pages.resize(cache.content.size(), 0);
        state.geometry_dirty = false;
    }

    void ApplyClip(const ClipChain* clip)
    {
        std::optional<std::array<int, 4>> region;
        if (clip) {
            const Rect& rect = clip->rect;
            const auto pixel = [](float position) {
                return ClampToInt(std::round(position), -kFarthestPixel, kFarthestPixel);
            };
            const int left = pixel(rect.left);
            const int top = pixel(rect.top);
            // The region is x, y, width, height: left 10.4 and right 50.6 round to 10 and 51,
            // giving width 41; an empty intersection gives width 0 rather than a negative width.
            region = std::array<int, 4>{left, top, std::max(0, pixel(rect.right) - left),
                                        std::max(0, pixel(rect.bottom) - top)};
        }
        // applied_ starts empty, meaning no scissor; an equal region, including two absent ones,
        // makes no call.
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
    // An element whose clip escapes is still searched, since a descendant may show outside the
    // clip.
    if (clip && !state.clip_escapes && !clip->rect.Contains(point))
        return nullptr;
    const Vector2f origin = parent_origin + state.offset;
    // Text elements are never returned, and their subtree is not searched.
    if (!SubtreeBounds(element).Offset(origin).Contains(point) || dynamic_cast<ElementText*>(&element))
        return nullptr;
    const std::optional<ClipChain> child_clip = ChildClip(state, origin, clip);
    const ClipChain* children_clip = child_clip ? &*child_clip : clip;

    // Children painted last are on top: search them first.
    const auto hit_child = [&](int i) {
        return HitTest(*element.GetChild(i), ChildParentOrigin(element, i, origin), children_clip, point, ignore);
    };
    for (int i = NumPaintedChildren(element) - 1; i >= element.GetNumChildren(); --i)
        if (Element* found = hit_child(i))
            return found;
    // The band runs from point.y to the next float above it, so a child whose top is exactly
    // point.y still counts.
    const ChildRange range = ChildrenReaching(element, origin, point.y, std::nextafter(point.y, point.y + 1.0f));
    for (int i = range.last - 1; i >= range.first; --i)
        if (Element* found = hit_child(i))
            return found;
    // Checked again because an escaping element skipped the earlier clip test.
    const bool inside_clip = !clip || clip->rect.Contains(point);
    return inside_clip && BorderRect(state, origin).Contains(point) ? &element : nullptr;
}

} // namespace

void RenderDocuments(RenderInterface& render_interface, const std::vector<ElementDocument*>& documents, Vector2i viewport)
{
    // One painter serves all documents, so scissor state carries across them and later documents
    // draw over earlier ones.
    Painter painter(render_interface, viewport);
    for (ElementDocument* document : documents)
        painter.Paint(*document, {}, nullptr);
}

Element* FindElementAtPoint(ElementDocument& document, Vector2f point, const Element* ignore_element)
{
    // Starts from the document at origin 0 with no clip.
    return HitTest(document, {}, nullptr, point, ignore_element);
}

} // namespace Rml
