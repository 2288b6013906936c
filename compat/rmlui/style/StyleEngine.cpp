#include "style/StyleEngine.h"

#include <array>
#include <memory>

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
    // The styles made last, to share with equal ones the reference does not offer: the copies
    // of a template alternate between a few variants (a class here, a line break there).
    std::array<std::shared_ptr<const ComputedValues>, 8> recent;
    size_t next_recent = 0;

    std::shared_ptr<const ComputedValues> Share(ComputedValues&& computed)
    {
        for (const auto& style : recent)
            if (style && *style == computed)
                return style;
        auto& slot = recent[next_recent++ % recent.size()];
        slot = std::make_shared<const ComputedValues>(std::move(computed));
        return slot;
    }
};

// reference: an element laid out like this one in a sibling subtree (the same child of the
// previous copy of a template), whose computed values are likely equal and can be shared.
void ComputeElement(Element& element, const ComputedValues* parent, StyleUpdate& update, const Element* reference)
{
    ElementState& state = element.GetState();
    PropertyWinners winners{};
    if (update.sheet) {
        update.sheet->Match(element, update.matches);
        for (const StyleRule* rule : update.matches)
            for (const auto& [id, property] : *rule->properties)
                winners[size_t(id)] = &property;
    }
    if (state.inline_properties)
        for (const auto& [id, property] : *state.inline_properties)
            winners[size_t(id)] = &property;

    ComputedValues computed = ComputeValues(winners, parent, update.compute);
    if (state.style && computed == *state.style)
        return;
    if (!state.style || !SameLayout(computed, *state.style))
        element.DirtyLayout();
    if (!state.style || computed.visibility != state.style->visibility || computed.cursor != state.style->cursor)
        NoteGeometryChange();
    if (!state.style || !SameBounds(computed, *state.style))
        DirtyBounds(element);
    state.geometry_dirty = true;
    const auto& candidate = reference ? reference->GetState().style : nullptr;
    if (candidate && *candidate == computed)
        state.style = candidate;
    else
        state.style = update.Share(std::move(computed));
}

bool EscapesClip(const ComputedValues& values)
{
    return values.clip_type == ComputedValues::ClipType::None || values.clip_type == ComputedValues::ClipType::Number;
}

// Computes the element again when it is out of date, when force_subtree says its whole subtree
// is (descendant selectors may match differently), or when what it inherits changed. Returns the
// element's clip_escapes.
bool UpdateElement(Element& element, const ComputedValues* parent, StyleUpdate& update, bool force_subtree,
                   bool inherited_changed, const Element* reference)
{
    ElementState& state = element.GetState();
    if (!force_subtree && !inherited_changed && !state.style_dirty && !state.child_style_dirty)
        return state.clip_escapes;
    force_subtree = force_subtree || state.subtree_style_dirty;
    bool children_inherit_changed = false;
    if (force_subtree || inherited_changed || state.style_dirty) {
        const std::shared_ptr<const ComputedValues> old = state.style;
        ComputeElement(element, parent, update, reference);
        children_inherit_changed = !old || !SameInherited(*old, state.Computed());
        // "rem" lengths anywhere below refer to the root's font size, as it is now.
        if (!parent) {
            update.compute.root_font_size = state.Computed().font_size;
            force_subtree = force_subtree || children_inherit_changed;
        }
    }
    state.style_dirty = false;
    state.child_style_dirty = false;
    state.subtree_style_dirty = false;
    bool clip_escapes = EscapesClip(state.Computed());
    bool child_pulls_up = false;
    const int num_children = element.GetNumChildren(true);
    for (int i = 0; i < num_children; ++i) {
        // The same child of the reference, else the previous sibling.
        const Element* child_reference = reference ? reference->GetChild(i) : nullptr;
        if (!child_reference && i > 0)
            child_reference = element.GetChild(i - 1);
        Element& child = *element.GetChild(i);
        clip_escapes = UpdateElement(child, &state.Computed(), update, force_subtree, children_inherit_changed, child_reference) ||
                       clip_escapes;
        const auto& margin = child.GetState().Computed().margin;
        child_pulls_up = child_pulls_up || margin[0].value < 0.0f || margin[2].value < 0.0f;
    }
    if (clip_escapes != state.clip_escapes)
        DirtyBounds(element);
    state.clip_escapes = clip_escapes;
    state.child_pulls_up = child_pulls_up;
    return clip_escapes;
}

} // namespace

void UpdateStyles(ElementDocument& document, const Context& context)
{
    StyleUpdate update{document.GetStyleSheet(), {}, {}, {}, 0};
    update.compute.dp_ratio = context.GetDensityIndependentPixelRatio();
    update.compute.viewport = {float(context.GetDimensions().x), float(context.GetDimensions().y)};
    update.compute.root_font_size = document.GetState().Computed().font_size;
    UpdateElement(document, nullptr, update, false, false, nullptr);
}

} // namespace Rml
