#pragma once
// RCSS selectors: compounds of tag, id, classes and pseudo-classes joined by descendant or
// child combinators.
#include <string_view>
#include <vector>

#include "RmlUi/Core/Types.h"

namespace Rml {

class Element;

struct CompoundSelector {
    String tag; // empty or "*" matches any tag
    String id;
    std::vector<String> classes;
    std::vector<String> pseudo_classes;

    bool Matches(const Element& element) const;
};

enum class Combinator { Descendant, Child };

struct Selector {
    // Left to right; combinators[i] joins compounds[i] and compounds[i + 1].
    std::vector<CompoundSelector> compounds;
    std::vector<Combinator> combinators;
    // Ids, then classes and pseudo-classes, then tags.
    int specificity = 0;

    bool Matches(const Element& element) const;
};

// False for an empty or malformed selector.
bool ParseSelector(std::string_view text, Selector& out);

} // namespace Rml
