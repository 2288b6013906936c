#pragma once
// The rules of a document's style sheets, indexed by the rightmost compound of each selector.
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "style/PropertyParser.h"
#include "style/Selector.h"

namespace Rml {

struct StyleRule {
    Selector selector;
    std::shared_ptr<const PropertyList> properties;
    int order = 0;
};

enum class SelectorName { Id, Class, PseudoClass };

class StyleSheet {
public:
    void AddRule(Selector selector, std::shared_ptr<const PropertyList> properties);

    // The matching rules, weakest first: by specificity, then by order. Returns whether a rule
    // that was tried looks at the element's ancestors; otherwise an element alike in tag, id,
    // classes and pseudo-classes matches the same rules.
    bool Match(const Element& element, std::vector<const StyleRule*>& out) const;

    // Whether some selector names this left of its last compound: only then can a change of it
    // on an element change what the element's descendants match.
    bool NamedAbove(SelectorName kind, const String& name) const;

private:
    void Index(size_t rule_index);

    std::vector<StyleRule> rules_;
    std::unordered_map<String, std::vector<size_t>> by_id_;
    std::unordered_map<String, std::vector<size_t>> by_class_;
    std::unordered_map<String, std::vector<size_t>> by_tag_;
    std::vector<size_t> universal_;
    std::unordered_set<String> named_above_[3];
};

// Parses "name: value; ..." into longhands; invalid declarations are skipped with a warning
// naming the source.
void ParseDeclarationBlock(std::string_view block, const String& source, PropertyList& out);
// Adds the rules of an RCSS text. Invalid selectors and declarations are skipped with a warning.
void ParseStyleSheet(const String& text, const String& source, StyleSheet& sheet);

} // namespace Rml
