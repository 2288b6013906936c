#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

#include "RmlUi/Core/Element.h"
#include "dom/SharedNames.h"
#include "layout/LayoutEngine.h"
#include "layout/OverflowProbe.h"

// Single-line flexbox: no wrapping, no order, no automatic minimum size (min and max clamp).
// Text directly inside a flex container is not laid out.
namespace Rml {

namespace {

struct FlexItem {
    Element* element;
    float margin_main;
    float margin_cross;
    float edges_main;
    float min_main; // border box
    float max_main;
    float base;         // border box
    float hypothetical; // border box, clamped
    float natural = -1.0f; // the main size the item takes unforced (column only)
    float forced_cross = -1.0f;
    float main = 0.0f;
    float violation = 0.0f;
    bool frozen = false;
};

float SpecifiedBorderSize(const Length& length, float base, float edges, const ComputedValues& values)
{
    const float specified = length.Resolve(base, -1.0f);
    return specified < 0.0f ? -1.0f : ToContentSize(specified, edges, values) + edges;
}

// A length that sizes and positions can be built from: NaN becomes 0, an infinity the largest
// float.
float FiniteLength(float length)
{
    if (std::isnan(length))
        return 0.0f;
    return std::clamp(length, std::numeric_limits<float>::lowest(), std::numeric_limits<float>::max());
}

// Grows or shrinks the items to fill the main size; items that reach a limit are frozen
// there and the rest share what is left.
void ResolveFlexibleLengths(std::vector<FlexItem>& items, float container_main)
{
    float used = 0.0f;
    for (const FlexItem& item : items)
        used += item.hypothetical + item.margin_main;
    const bool grow = used < container_main;
    const auto factor = [grow](const FlexItem& item) {
        const ComputedValues& values = item.element->GetState().Computed();
        return grow ? values.flex_grow : values.flex_shrink * item.base;
    };
    for (FlexItem& item : items) {
        item.main = item.hypothetical;
        item.frozen = factor(item) <= 0.0f || (grow ? item.base > item.hypothetical : item.base < item.hypothetical);
    }
    // Every pass but the last freezes at least one item.
    for (size_t pass = 0; pass <= items.size(); ++pass) {
        float free_space = container_main;
        float factors = 0.0f;
        for (const FlexItem& item : items) {
            free_space -= item.margin_main + (item.frozen ? item.main : item.base);
            if (!item.frozen)
                factors += factor(item);
        }
        if (factors <= 0.0f)
            break;
        float violation = 0.0f;
        for (FlexItem& item : items) {
            if (item.frozen)
                continue;
            const float target = item.base + free_space * factor(item) / factors;
            item.main = std::max(item.min_main, std::min(target, item.max_main));
            item.violation = item.main - target;
            violation += item.violation;
        }
        // Sizes too large to add up share nothing: the items keep their clamped base size.
        if (!std::isfinite(violation)) {
            for (FlexItem& item : items)
                if (!item.frozen)
                    item.main = item.hypothetical;
            break;
        }
        for (FlexItem& item : items)
            if (!item.frozen && (violation == 0.0f || (violation > 0.0f && item.violation > 0.0f) ||
                                 (violation < 0.0f && item.violation < 0.0f)))
                item.frozen = true;
        if (violation == 0.0f)
            break;
    }
    for (FlexItem& item : items)
        item.main = FiniteLength(item.main);
}

float Clamp(const FlexItem& item, float main)
{
    return std::clamp(main, item.min_main, std::max(item.min_main, item.max_main));
}

// The size of an item that can grow and shrink next to items that can do neither (or are at
// their limits) does not depend on its base size: it takes what the others leave, within its
// own limits. A long scrolled list then needs no layout at its natural height. Sets the main
// sizes and returns true in that case.
bool TakesWhatTheOthersLeave(std::vector<FlexItem>& items, size_t flexed, float container_main)
{
    float left = container_main - items[flexed].margin_main;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i == flexed)
            continue;
        const FlexItem& item = items[i];
        const ComputedValues& values = item.element->GetState().Computed();
        const bool grows = values.flex_grow > 0.0f && item.hypothetical < item.max_main;
        const bool shrinks = values.flex_shrink > 0.0f && item.hypothetical > item.min_main;
        if (grows || shrinks)
            return false;
        left -= item.hypothetical + item.margin_main;
    }
    for (FlexItem& item : items)
        item.main = item.hypothetical;
    items[flexed].main = Clamp(items[flexed], left);
    return true;
}

// What every item's sizing refers to.
struct FlexLine {
    const ComputedValues& container;
    bool row;
    Vector2f content_origin;
    float content_width;
    float content_height;
    float container_main; // negative: not definite
    float container_cross;
};

// Displayed children take part; text directly inside a flex container is not laid out.
bool IsFlexItem(const Element& element)
{
    static const String& text_tag = SharedTagName("#text");
    return element.GetState().Computed().display != Display::None && &element.GetTagName() != &text_tag;
}

// The item's margins, limits and forced cross size, and its base size when its style gives one
// (negative otherwise).
FlexItem MakeItem(Element& child, const FlexLine& line)
{
    const float infinity = std::numeric_limits<float>::infinity();
    const ComputedValues& values = child.GetState().Computed();
    const bool row = line.row;
    FlexItem item{&child, 0, 0, 0, 0, infinity, 0, 0};
    Box box;
    BuildEdges(box, values, line.content_width);
    const float margin_left_right = box.GetEdge(BoxArea::Margin, BoxEdge::Left) + box.GetEdge(BoxArea::Margin, BoxEdge::Right);
    const float margin_top_bottom = box.GetEdge(BoxArea::Margin, BoxEdge::Top) + box.GetEdge(BoxArea::Margin, BoxEdge::Bottom);
    item.margin_main = row ? margin_left_right : margin_top_bottom;
    item.margin_cross = row ? margin_top_bottom : margin_left_right;
    item.edges_main = row ? HorizontalEdges(box) : VerticalEdges(box);

    const Length& main_size = row ? values.width : values.height;
    const Length& min_size = row ? values.min_width : values.min_height;
    const Length& max_size = row ? values.max_width : values.max_height;
    const float min_main = SpecifiedBorderSize(min_size, line.container_main, item.edges_main, values);
    const float max_main = SpecifiedBorderSize(max_size, line.container_main, item.edges_main, values);
    item.min_main = std::max(0.0f, min_main);
    item.max_main = max_main >= 0.0f ? max_main : infinity;

    // Column items span the container's width when stretched, else take their own width.
    const Length& cross_size = row ? values.height : values.width;
    const bool stretch = line.container.align_items == AlignItems::Stretch && cross_size.IsAuto();
    if (!row && line.container_cross >= 0.0f) {
        if (stretch)
            item.forced_cross = std::max(0.0f, line.container_cross - item.margin_cross);
        else if (cross_size.IsAuto())
            item.forced_cross = std::min(GetMaxContentWidth(child), std::max(0.0f, line.container_cross - item.margin_cross));
    }

    item.base = SpecifiedBorderSize(values.flex_basis, line.container_main, item.edges_main, values);
    if (item.base < 0.0f)
        item.base = SpecifiedBorderSize(main_size, line.container_main, item.edges_main, values);
    return item;
}

// A column item's base size is its height laid out at its natural size.
void Measure(FlexItem& item, const FlexLine& line)
{
    LayoutElement(*item.element, {line.content_width, line.content_height, item.forced_cross, -1.0f});
    item.natural = item.element->GetState().box.GetSize(BoxArea::Border).y;
    item.base = item.natural;
}

// Lays the item out at its resolved main size; an unchanged natural size keeps the measuring
// layout.
void LayOutAtMainSize(const FlexItem& item, const FlexLine& line)
{
    const float forced_main = std::abs(item.main - item.natural) < 0.01f ? -1.0f : item.main;
    if (line.row)
        LayoutElement(*item.element, {line.content_width, line.content_height, forced_main, item.forced_cross});
    else
        LayoutElement(*item.element, {line.content_width, line.content_height, item.forced_cross, forced_main});
}

float CrossPosition(const FlexLine& line, float cross_space)
{
    switch (line.container.align_items) {
    case AlignItems::Center: return cross_space / 2.0f;
    case AlignItems::FlexEnd: return cross_space;
    default: return 0.0f;
    }
}

// Whether the leading items were placed on this line.
bool SameLine(const SettledLayout& settled, const SettledLayout& line)
{
    return settled.container == line.container && settled.content_origin == line.content_origin &&
           settled.content_width == line.content_width && settled.content_height == line.content_height &&
           settled.container_cross == line.container_cross;
}

// A clean item laid out before on a line alike keeps its box without being visited: its style
// did not change (it would be dirty), so neither would its input. Only stretched items are
// known this cheaply; the input of the others needs their intrinsic width.
bool KeepsItsLayout(const Element& child, const FlexLine& line)
{
    const ElementState& state = child.GetState();
    if (state.layout_dirty || !state.has_layout)
        return false;
    const LayoutInput& last = state.last_input;
    if (last.containing_width != line.content_width || last.containing_height != line.content_height)
        return false;
    if (line.container.align_items != AlignItems::Stretch || !state.Computed().width.IsAuto())
        return false;
    const float margins = state.box.GetEdge(BoxArea::Margin, BoxEdge::Left) + state.box.GetEdge(BoxArea::Margin, BoxEdge::Right);
    return last.forced_width == std::max(0.0f, line.container_cross - margins);
}

// A column whose height follows its items, at a definite width: nothing grows or shrinks and
// no item depends on another, so each is laid out and placed in one pass. A long list that gains
// an item lays out only that item and moves the rest; one that gains items at its end visits only
// those, when the line is the one its leading items were placed on (see dom/SettledChildren.h).
Vector2f LayoutIndependentColumn(Element& element, const FlexLine& line)
{
    SettledChildren* settled = SettledChildrenOf(element);
    SettledLayout placed;
    placed.container = &line.container;
    placed.content_origin = line.content_origin;
    placed.content_width = line.content_width;
    placed.content_height = line.content_height;
    placed.container_cross = line.container_cross;
    if (settled && SameLine(settled->layout, placed) && settled->layout.count <= element.GetNumChildren()) {
        placed.count = settled->layout.count;
        placed.position = settled->layout.position;
        placed.extent = settled->layout.extent;
    }
    if (settled) {
        // The children placed anew may stand elsewhere than the bounds pass saw them.
        if (placed.count < settled->bounds.count)
            settled->bounds = {};
        settled->layout = {};
    }
    for (int i = placed.count; i < element.GetNumChildren(); ++i) {
        Element& child = *element.GetChild(i);
        if (!IsFlexItem(child))
            continue;
        if (!KeepsItsLayout(child, line)) {
            FlexItem item = MakeItem(child, line);
            if (item.base < 0.0f)
                Measure(item, line);
            item.main = Clamp(item, item.base);
            LayOutAtMainSize(item, line);
            if (LayoutStopped())
                return {};
        }
        ElementState& state = child.GetState();
        const Box& box = state.box;
        const Vector2f margin_size = box.GetSize(BoxArea::Margin);
        const Vector2f margin_origin{CrossPosition(line, line.container_cross - margin_size.x), placed.position};
        state.offset = line.content_origin + margin_origin - box.GetPosition(BoxArea::Margin);
        placed.extent.x = std::max(placed.extent.x, margin_origin.x + margin_size.x);
        placed.position += margin_size.y;
        placed.extent.y = placed.position;
        if (ContentReaches(placed.position))
            return {};
    }
    placed.count = element.GetNumChildren();
    if (settled)
        settled->layout = placed;
    return placed.extent;
}

} // namespace

Vector2f LayoutFlexChildren(Element& element, float content_width, float content_height)
{
    const ComputedValues& container = element.GetState().Computed();
    const bool row = container.flex_direction == FlexDirection::Row;
    const FlexLine line{container,
                        row,
                        element.GetState().box.GetPosition(BoxArea::Content),
                        content_width,
                        content_height,
                        row ? content_width : content_height,
                        row ? content_height : content_width};
    const Vector2f content_origin = line.content_origin;
    const float container_main = line.container_main;
    const float container_cross = line.container_cross;
    if (!row && container_main < 0.0f && container_cross >= 0.0f)
        return LayoutIndependentColumn(element, line);
    ForgetSettledBounds(element.GetState());

    std::vector<FlexItem> items;
    items.reserve(size_t(element.GetNumChildren()));
    // The one column item that can both grow and shrink, while its base size is unknown.
    std::optional<size_t> unmeasured;
    // Where the items reach while the column's height follows them.
    float column_reach = 0.0f;
    for (int i = 0; i < element.GetNumChildren(); ++i) {
        Element& child = *element.GetChild(i);
        if (!IsFlexItem(child))
            continue;
        FlexItem item = MakeItem(child, line);
        const ComputedValues& values = child.GetState().Computed();
        if (item.base < 0.0f && row) {
            item.base = GetMaxContentWidth(child);
        } else if (item.base < 0.0f && !unmeasured && container_main >= 0.0f && values.flex_grow > 0.0f &&
                   values.flex_shrink > 0.0f) {
            // Measured only if its size turns out to depend on it.
            unmeasured = items.size();
            items.push_back(item);
            continue;
        } else if (item.base < 0.0f) {
            Measure(item, line);
        }
        item.hypothetical = Clamp(item, item.base);
        items.push_back(item);
        if (LayoutStopped())
            return {};
        if (!row && container_main < 0.0f) {
            column_reach += item.hypothetical + item.margin_main;
            if (ContentReaches(column_reach))
                return {};
        }
    }

    bool resolved = false;
    if (unmeasured) {
        resolved = TakesWhatTheOthersLeave(items, *unmeasured, container_main);
        if (!resolved) {
            FlexItem& item = items[*unmeasured];
            Measure(item, line);
            item.hypothetical = Clamp(item, item.base);
            if (LayoutStopped())
                return {};
        }
    }
    if (!resolved && container_main >= 0.0f) {
        ResolveFlexibleLengths(items, container_main);
    } else if (!resolved) {
        for (FlexItem& item : items)
            item.main = item.hypothetical;
    }
    float main_used = 0.0f;
    for (const FlexItem& item : items)
        main_used += item.main + item.margin_main;
    const float line_main = container_main >= 0.0f ? container_main : main_used;

    float line_cross = container_cross;
    const auto outer_cross = [&](const FlexItem& item) {
        const Vector2f size = item.element->GetState().box.GetSize(BoxArea::Border);
        return (row ? size.y : size.x) + item.margin_cross;
    };
    for (FlexItem& item : items) {
        const ComputedValues& values = item.element->GetState().Computed();
        if (row && container.align_items == AlignItems::Stretch && values.height.IsAuto() && container_cross >= 0.0f)
            item.forced_cross = std::max(0.0f, container_cross - item.margin_cross);
        LayOutAtMainSize(item, line);
    }
    if (line_cross < 0.0f) {
        line_cross = 0.0f;
        for (const FlexItem& item : items)
            line_cross = std::max(line_cross, outer_cross(item));
        // Stretched items of a line whose height came from its items take the line's height.
        for (FlexItem& item : items) {
            const ComputedValues& values = item.element->GetState().Computed();
            if (container.align_items == AlignItems::Stretch && (row ? values.height : values.width).IsAuto()) {
                item.forced_cross = std::max(0.0f, line_cross - item.margin_cross);
                LayOutAtMainSize(item, line);
            }
        }
    }

    const float free_space = line_main - main_used;
    const float count = float(items.size());
    float position = 0.0f;
    float gap = 0.0f;
    switch (container.justify_content) {
    case JustifyContent::FlexStart: break;
    case JustifyContent::FlexEnd: position = free_space; break;
    case JustifyContent::Center: position = free_space / 2.0f; break;
    case JustifyContent::SpaceBetween: gap = count > 1.0f ? std::max(0.0f, free_space) / (count - 1.0f) : 0.0f; break;
    case JustifyContent::SpaceAround:
        gap = count > 0.0f ? std::max(0.0f, free_space) / count : 0.0f;
        position = gap / 2.0f;
        break;
    }

    Vector2f extent;
    for (FlexItem& item : items) {
        ElementState& state = item.element->GetState();
        const Box& box = state.box;
        const float cross = CrossPosition(line, line_cross - outer_cross(item));
        const Vector2f margin_origin = row ? Vector2f{position, cross} : Vector2f{cross, position};
        state.offset = content_origin + margin_origin - box.GetPosition(BoxArea::Margin);
        const Vector2f margin_size = box.GetSize(BoxArea::Margin);
        extent.x = std::max(extent.x, margin_origin.x + margin_size.x);
        extent.y = std::max(extent.y, margin_origin.y + margin_size.y);
        position += (row ? margin_size.x : margin_size.y) + gap;
    }
    return extent;
}

} // namespace Rml
