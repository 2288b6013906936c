/*
 * Lays out an element's children top to bottom. Each block-level child is laid out on its own and
 * stacked below the last one. Consecutive inline-level children are gathered into a run, which
 * LayoutInlineRun breaks into lines at the current height. Layout stops early and returns the
 * extent reached so far when a child's layout stops or the content reaches the probed limit. Only
 * a full pass cuts away trailing text that kept nothing.
 */
#include <algorithm>
#include <vector>

#include "RmlUi/Core/Element.h"
#include "RmlUi/Core/ElementText.h"
#include "layout/InlineLayout.h"
#include "layout/LayoutEngine.h"
#include "layout/OverflowProbe.h"

namespace Rml {

namespace {

// When the element cut its content, the text at its end that kept nothing is not drawn, and
// painting and hit testing stop before it.
void CutAwayTrailingText(Element& element)
{
    ElementState& state = element.GetState();
    if (!state.content_cut)
        return;
    // Walks back from the last child. Hidden children, br elements and text left with no fragments
    // are dropped and counted, and the first child that still shows something ends the walk.
    for (int i = element.GetNumChildren() - 1; i >= 0; --i) {
        Element& child = *element.GetChild(i);
        ElementState& child_state = child.GetState();
        const bool text_cut_away = dynamic_cast<ElementText*>(&child) && child_state.Fragments().empty();
        if (!text_cut_away && child.GetTagName() != "br" && child_state.Computed().display != Display::None)
            return;
        child_state.has_layout = false;
        child_state.text.reset();
        ++state.Extras().cut_children;
    }
}

} // namespace

Vector2f LayoutBlockChildren(Element& element, float content_width, float content_height, Vector2f visible_end)
{
    const Vector2f content_origin = element.GetState().box.GetPosition(BoxArea::Content);
    Vector2f extent;
    std::vector<Element*> run;
    // True when the content is known to overflow an enclosing scroll container.
    const auto flush_run = [&] {
        if (run.empty())
            return false;
        const Vector2f run_extent = LayoutInlineRun(element, run, content_width, extent.y, false, visible_end);
        extent.x = std::max(extent.x, run_extent.x);
        extent.y += run_extent.y;
        run.clear();
        return ContentReaches(extent.y);
    };

    for (int i = 0; i < element.GetNumChildren(); ++i) {
        Element& child = *element.GetChild(i);
        ElementState& child_state = child.GetState();
        const ComputedValues& values = child_state.Computed();
        if (values.display == Display::None)
            continue;
        if (!IsBlockLevel(values)) {
            run.push_back(&child);
            continue;
        }
        if (flush_run())
            return extent;
        PassLimitToChild(extent.y);
        // A forced width and height of -1 force neither, so the child is sized by its own style.
        LayoutElement(child, {content_width, content_height, -1.0f, -1.0f});
        if (LayoutStopped())
            return extent;
        const Box& box = child_state.box;
        // The offset is where the child's border edge starts. With content origin (10, 10), 40
        // already stacked and margins left 3, top 5, it is (13, 55). Margins of neighbours add up
        // and never collapse.
        child_state.offset = content_origin + Vector2f{box.GetEdge(BoxArea::Margin, BoxEdge::Left),
                                                       extent.y + box.GetEdge(BoxArea::Margin, BoxEdge::Top)};
        const Vector2f margin_size = box.GetSize(BoxArea::Margin);
        extent.x = std::max(extent.x, margin_size.x);
        extent.y += margin_size.y;
        if (ContentReaches(extent.y))
            return extent;
    }
    // The last run; nothing follows it, so its stop result is not needed.
    flush_run();
    CutAwayTrailingText(element);
    return extent;
}

} // namespace Rml
