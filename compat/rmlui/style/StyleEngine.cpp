#include "style/StyleEngine.h"

#include <array>
#include <functional>
#include <memory>
#include <unordered_map>

#include "RmlUi/Core/Context.h"
#include "RmlUi/Core/ElementDocument.h"
#include "dom/ElementState.h"
#include "dom/SharedNames.h"
#include "style/StyleSheet.h"

namespace Rml {

namespace {

using RuleList = std::vector<const StyleRule*>;

size_t HashCombine(size_t seed, const void* pointer)
{
    return seed ^ (std::hash<const void*>()(pointer) + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2));
}

// Elements alike in these (the copies of one template) match the same rules, unless a rule
// looks at ancestors. Names and lists are shared between elements, so their addresses say
// whether they are equal.
struct MatchKey {
    const String* tag;
    const String* id;
    const NameList* classes;
    const NameList* pseudo_classes;
    bool operator==(const MatchKey& other) const = default;
};

struct MatchKeyHash {
    size_t operator()(const MatchKey& key) const
    {
        return HashCombine(HashCombine(HashCombine(HashCombine(0, key.tag), key.id), key.classes), key.pseudo_classes);
    }
};

// What a computed style is made of: elements with equal inputs get the same computed values.
// The rules are a list kept by the update for elements alike.
struct StyleInputs {
    const ComputedValues* parent;
    const void* inline_properties;
    const RuleList* rules;
    bool operator==(const StyleInputs& other) const = default;
};

struct StyleInputsHash {
    size_t operator()(const StyleInputs& inputs) const
    {
        return HashCombine(HashCombine(HashCombine(0, inputs.parent), inputs.inline_properties), inputs.rules);
    }
};

// One update of a document's styles. Within it, thousands of alike elements are matched and
// computed once.
struct StyleUpdate {
    const StyleSheet* sheet;
    ComputeContext compute;
    RuleList matches;
    std::unordered_map<MatchKey, RuleList, MatchKeyHash> matched;
    std::unordered_map<StyleInputs, std::shared_ptr<const ComputedValues>, StyleInputsHash> computed;
    // The styles made last, to share with equal ones made from other inputs.
    std::array<std::shared_ptr<const ComputedValues>, 8> recent;
    size_t next_recent = 0;

    // The rules the element matches; null when they hold for this element alone (a rule looks
    // at its ancestors): they are in `matches` then.
    const RuleList* Match(const Element& element)
    {
        matches.clear();
        if (!sheet)
            return nullptr;
        const MatchKey key{&element.GetTagName(), &element.GetId(), &element.GetClassList(), &element.GetActivePseudoClasses()};
        const auto found = matched.find(key);
        if (found != matched.end())
            return &found->second;
        if (sheet->Match(element, matches))
            return nullptr;
        return &matched.emplace(key, matches).first->second;
    }

    // reference: an element laid out like this one in a sibling subtree (the same child of the
    // previous copy of a template), whose computed values are likely equal and can be shared.
    std::shared_ptr<const ComputedValues> Compute(const Element& element, const ComputedValues* parent, const Element* reference)
    {
        const ElementState& state = element.GetState();
        const RuleList* shared_rules = Match(element);
        const StyleInputs inputs{parent, state.inline_properties.Identity(), shared_rules};
        if (shared_rules) {
            const auto found = computed.find(inputs);
            if (found != computed.end())
                return found->second;
        }

        PropertyWinners winners{};
        for (const StyleRule* rule : shared_rules ? *shared_rules : matches)
            for (const auto& [id, property] : *rule->properties)
                winners[size_t(id)] = &property;
        for (const auto& [id, property] : state.inline_properties.Items())
            winners[size_t(id)] = &property;
        std::shared_ptr<const ComputedValues> style = Share(ComputeValues(winners, parent, compute), reference);
        if (shared_rules)
            computed.emplace(inputs, style);
        return style;
    }

    std::shared_ptr<const ComputedValues> Share(ComputedValues&& values, const Element* reference)
    {
        const auto& candidate = reference ? reference->GetState().style : nullptr;
        if (candidate && *candidate == values)
            return candidate;
        for (const auto& style : recent)
            if (style && *style == values)
                return style;
        auto& slot = recent[next_recent++ % recent.size()];
        slot = std::make_shared<const ComputedValues>(std::move(values));
        return slot;
    }
};

void ComputeElement(Element& element, const ComputedValues* parent, StyleUpdate& update, const Element* reference)
{
    ElementState& state = element.GetState();
    std::shared_ptr<const ComputedValues> computed = update.Compute(element, parent, reference);
    if (state.style == computed)
        return;
    if (state.style && *computed == *state.style) {
        state.style = std::move(computed);
        return;
    }
    if (!state.style || !SameLayout(*computed, *state.style))
        element.DirtyLayout();
    if (!state.style || computed->visibility != state.style->visibility || computed->cursor != state.style->cursor)
        NoteGeometryChange();
    if (!state.style || !SameBounds(*computed, *state.style))
        DirtyBounds(element);
    state.geometry_dirty = true;
    state.pulls_up = computed->margin[0].value < 0.0f || computed->margin[2].value < 0.0f;
    state.style = std::move(computed);
}

bool EscapesClip(const ComputedValues& values)
{
    return values.clip_type == ComputedValues::ClipType::None || values.clip_type == ComputedValues::ClipType::Number;
}

bool OutOfDate(const ElementState& state)
{
    return state.style_dirty || state.child_style_dirty;
}

// Computes the element again when it is out of date, when force_subtree says its whole subtree
// is (descendant selectors may match differently), or when what it inherits changed; then its
// children that need it. A long list that only gained children at its end visits only those (see
// dom/SettledChildren.h); one with another child out of date visits the others to read two bits.
void UpdateElement(Element& element, const ComputedValues* parent, StyleUpdate& update, bool force_subtree,
                   bool inherited_changed, const Element* reference)
{
    ElementState& state = element.GetState();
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
    const ComputedValues* values = &state.Computed();
    const bool visit_all = force_subtree || children_inherit_changed;
    // Leading DOM children current since the last pass tell what they told then.
    SettledChildren* settled = SettledChildrenOf(element);
    const int num_dom_children = element.GetNumChildren();
    SettledStyle dom_children;
    if (settled && !visit_all && settled->style.count <= num_dom_children)
        dom_children = settled->style;
    // What the generated children (a scrollbar) tell, visited every time.
    SettledStyle generated;
    const int num_children = element.GetNumChildren(true);
    for (int i = dom_children.count; i < num_children; ++i) {
        Element& child = *element.GetChild(i);
        const ElementState& child_state = child.GetState();
        if (visit_all || OutOfDate(child_state)) {
            // The same child of the reference, else the previous sibling.
            const Element* child_reference = reference ? reference->GetChild(i) : nullptr;
            if (!child_reference && i > 0)
                child_reference = element.GetChild(i - 1);
            UpdateElement(child, values, update, force_subtree, children_inherit_changed, child_reference);
        }
        SettledStyle& told = i < num_dom_children ? dom_children : generated;
        told.clip_escapes = told.clip_escapes || child_state.clip_escapes;
        told.pulls_up = told.pulls_up || child_state.pulls_up;
    }
    dom_children.count = num_dom_children;
    if (settled)
        settled->style = dom_children;
    const bool clip_escapes = EscapesClip(*values) || dom_children.clip_escapes || generated.clip_escapes;
    const bool child_pulls_up = dom_children.pulls_up || generated.pulls_up;
    if (clip_escapes != state.clip_escapes)
        DirtyBounds(element);
    state.clip_escapes = clip_escapes;
    state.child_pulls_up = child_pulls_up;
}

} // namespace

void UpdateStyles(ElementDocument& document, const Context& context)
{
    StyleUpdate update{document.GetStyleSheet(), {}, {}, {}, {}, {}, 0};
    update.compute.dp_ratio = context.GetDensityIndependentPixelRatio();
    update.compute.viewport = {float(context.GetDimensions().x), float(context.GetDimensions().y)};
    update.compute.root_font_size = document.GetState().Computed().font_size;
    if (OutOfDate(document.GetState()))
        UpdateElement(document, nullptr, update, false, false, nullptr);
}

} // namespace Rml
