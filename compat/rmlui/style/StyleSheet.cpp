/*
 * Keeps rules in the order added and files each under one key of its rightmost compound: the id,
 * else its first class, else its tag, else the universal list. Match therefore tests only rules
 * whose key the element carries; a rule that needs more names is still found through its key, then
 * rejected by the full selector test. AddRule also records the names used left of the last
 * compound, for NamedAbove.
 */
#include "style/StyleSheet.h"

#include <algorithm>

#include "RmlUi/Core/Element.h"

namespace Rml {

void StyleSheet::AddRule(Selector selector, std::shared_ptr<const PropertyList> properties)
{
    // The insertion index breaks ties between equal specificities in Match, so a later rule sorts
    // after an earlier one.
    const int order = int(rules_.size());
    for (size_t i = 0; i + 1 < selector.compounds.size(); ++i) {
        const CompoundSelector& compound = selector.compounds[i];
        if (!compound.id.empty())
            named_above_[int(SelectorName::Id)].insert(compound.id);
        named_above_[int(SelectorName::Class)].insert(compound.classes.begin(), compound.classes.end());
        named_above_[int(SelectorName::PseudoClass)].insert(compound.pseudo_classes.begin(), compound.pseudo_classes.end());
    }
    rules_.push_back({std::move(selector), std::move(properties), order});
    Index(rules_.size() - 1);
}

bool StyleSheet::NamedAbove(SelectorName kind, const String& name) const
{
    return named_above_[int(kind)].count(name) > 0;
}

void StyleSheet::Index(size_t rule_index)
{
    const CompoundSelector& key = rules_[rule_index].selector.compounds.back();
    if (!key.id.empty())
        by_id_[key.id].push_back(rule_index);
    else if (!key.classes.empty())
        by_class_[key.classes.front()].push_back(rule_index);
    else if (!key.tag.empty() && key.tag != "*")
        by_tag_[key.tag].push_back(rule_index);
    else
        universal_.push_back(rule_index);
}

bool StyleSheet::Match(const Element& element, std::vector<const StyleRule*>& out) const
{
    out.clear();
    // Set by any tried rule with more than one compound, even one that fails to match, since its
    // result could change with the element's ancestors.
    bool looks_at_ancestors = false;
    const auto consider = [&](const std::vector<size_t>& candidates) {
        for (size_t index : candidates) {
            const Selector& selector = rules_[index].selector;
            looks_at_ancestors = looks_at_ancestors || selector.compounds.size() > 1;
            if (selector.Matches(element))
                out.push_back(&rules_[index]);
        }
    };
    const auto consider_key = [&](const std::unordered_map<String, std::vector<size_t>>& map, const String& key) {
        const auto found = map.find(key);
        if (found != map.end())
            consider(found->second);
    };
    if (!element.GetId().empty())
        consider_key(by_id_, element.GetId());
    for (const String& class_name : element.GetClassList())
        consider_key(by_class_, class_name);
    consider_key(by_tag_, element.GetTagName());
    consider(universal_);

    // std::sort is not stable, but order is distinct for each rule, so the result is still
    // deterministic.
    std::sort(out.begin(), out.end(), [](const StyleRule* a, const StyleRule* b) {
        if (a->selector.specificity != b->selector.specificity)
            return a->selector.specificity < b->selector.specificity;
        return a->order < b->order;
    });
    return looks_at_ancestors;
}

} // namespace Rml
