/*
 * Computes the border-box width an element takes at its max-content size and caches it in its
 * state's max_content_width, where a negative value means nothing is cached. A pixel width wins
 * outright. Otherwise the width comes from the children: consecutive inline children form runs
 * measured by LayoutInlineRun in measure-only mode, while block-level children, and all non-text
 * children of a row flex container, recurse with their horizontal margins added. A row flex
 * container sums its children; any other container takes the widest.
 */
#include <algorithm>
#include <vector>

#include "RmlUi/Core/Element.h"
#include "layout/InlineLayout.h"
#include "layout/LayoutEngine.h"

namespace Rml {

namespace {

float HorizontalMargins(const Box& box)
{
    return box.GetEdge(BoxArea::Margin, BoxEdge::Left) + box.GetEdge(BoxArea::Margin, BoxEdge::Right);
}

float ContentMaxWidth(Element& element)
{
    const bool flex_row = element.GetState().Computed().display == Display::Flex &&
                          element.GetState().Computed().flex_direction == FlexDirection::Row;
    float width = 0.0f;
    std::vector<Element*> run;
    const auto flush_run = [&] {
        if (!run.empty())
            width = std::max(width, LayoutInlineRun(element, run, 0.0f, 0.0f, true).x);
        run.clear();
    };
    for (int i = 0; i < element.GetNumChildren(); ++i) {
        Element& child = *element.GetChild(i);
        const ComputedValues& values = child.GetState().Computed();
        // Hidden children never count, and text directly inside a row flex container is left out
        // of its sum.
        if (values.display == Display::None || (flex_row && child.GetTagName() == "#text"))
            continue;
        // An inline child only extends the current run; any other child first ends that run, so
        // each run is measured as one set of lines.
        if (!IsBlockLevel(values) && !flex_row) {
            run.push_back(&child);
            continue;
        }
        flush_run();
        Box margins;
        // Built against a containing width of 0, so percentage margins add nothing.
        BuildEdges(margins, values, 0.0f);
        const float child_width = GetMaxContentWidth(child) + HorizontalMargins(margins);
        // Example: children 40 and 60 wide give 100 in a row flex container and 60 in a block.
        width = flex_row ? width + child_width : std::max(width, child_width);
    }
    flush_run();
    return width;
}

} // namespace

float GetMaxContentWidth(Element& element)
{
    ElementState& state = element.GetState();
    // A non-negative cached value is returned as it stands.
    if (state.max_content_width >= 0.0f)
        return state.max_content_width;
    const ComputedValues& values = state.Computed();
    Box box;
    // Percentages have nothing to refer to here; they count as zero.
    BuildEdges(box, values, 0.0f);
    const float edges = HorizontalEdges(box);
    // Only a px width counts as specified; percentages and auto fall back to measuring the
    // content.
    const float specified = values.width.type == Length::Type::Px ? values.width.value : -1.0f;
    const float content = specified >= 0.0f ? ToContentSize(specified, edges, values) : ContentMaxWidth(element);
    // Measured or specified, the content width is still clamped by min and max width, and the
    // edges are added back so the cache holds a border-box width.
    state.max_content_width = ClampContentWidth(content, values, box, -1.0f) + edges;
    return state.max_content_width;
}

} // namespace Rml
