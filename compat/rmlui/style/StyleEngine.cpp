#include "style/StyleEngine.h"

#include "RmlUi/Core/Context.h"
#include "RmlUi/Core/ElementDocument.h"
#include "dom/ElementState.h"
#include "style/StyleSheet.h"

namespace Rml {

namespace {

struct StyleUpdate {
    const StyleSheet* sheet;
    ComputeContext compute;
    std::vector<const StyleRule*> matches;
};

void ComputeElement(Element& element, const ComputedValues* parent, StyleUpdate& update)
{
    ElementState& state = element.GetState();
    PropertyWinners winners{};
    if (update.sheet) {
        update.sheet->Match(element, update.matches);
        for (const StyleRule* rule : update.matches)
            for (const auto& [id, property] : *rule->properties)
                winners[size_t(id)] = &property;
    }
    for (const auto& [id, property] : state.inline_properties)
        winners[size_t(id)] = &property;

    ComputedValues computed = ComputeValues(winners, parent, update.compute);
    if (state.has_computed && computed == state.computed)
        return;
    if (!state.has_computed || !SameLayout(computed, state.computed))
        element.DirtyLayout();
    state.computed = std::move(computed);
    state.has_computed = true;
    state.geometry_dirty = true;
}

// An element restyled forces its whole subtree: inheritance and descendant selectors both
// reach down from it.
void UpdateElement(Element& element, const ComputedValues* parent, StyleUpdate& update, bool force)
{
    ElementState& state = element.GetState();
    if (!force && !state.style_dirty && !state.child_style_dirty)
        return;
    force = force || state.style_dirty;
    if (force)
        ComputeElement(element, parent, update);
    state.style_dirty = false;
    state.child_style_dirty = false;
    const int num_children = element.GetNumChildren(true);
    for (int i = 0; i < num_children; ++i)
        UpdateElement(*element.GetChild(i), &state.computed, update, force);
}

} // namespace

void UpdateStyles(ElementDocument& document, const Context& context)
{
    StyleUpdate update{document.GetStyleSheet(), {}, {}};
    update.compute.dp_ratio = context.GetDensityIndependentPixelRatio();
    update.compute.viewport = {float(context.GetDimensions().x), float(context.GetDimensions().y)};
    // "rem" refers to the document's own font size, which depends on nothing but initial values.
    update.compute.root_font_size = document.GetState().has_computed ? document.GetState().computed.font_size : 12.0f;
    UpdateElement(document, nullptr, update, false);
}

} // namespace Rml
