/*
 * Parses selector text into compounds joined by combinators, scoring specificity as it goes. It
 * matches a parsed selector against an element from the rightmost compound outward: the element is
 * tested against the last compound, then its parent chain is walked for the earlier ones. When a
 * later descendant step fails, matching retries from further ancestors.
 */
#include "style/Selector.h"

#include <algorithm>
#include <cctype>

#include "RmlUi/Core/Element.h"
#include "style/PropertyParser.h"

namespace Rml {

namespace {

bool Contains(const std::vector<String>& list, const String& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Tests compound index on element, then the compounds to its left on its ancestors. For "a b > c",
// c must match the element, b its direct parent, and a any ancestor of that parent. A descendant
// step backtracks to higher ancestors when the rest fails.
bool MatchFrom(const Selector& selector, const Element& element, size_t index)
{
    if (!selector.compounds[index].Matches(element))
        return false;
    if (index == 0)
        return true;
    const Element* parent = element.GetParentNode();
    if (selector.combinators[index - 1] == Combinator::Child)
        return parent && MatchFrom(selector, *parent, index - 1);
    for (; parent; parent = parent->GetParentNode())
        if (MatchFrom(selector, *parent, index - 1))
            return true;
    return false;
}

// Bytes from 0x80 up count as name characters, so non-ASCII UTF-8 names are read whole.
bool IsNameCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}

// Reads an optional tag, lowercased, then a run of #id, .class and :pseudo parts.
// "div#main.a:hover" gives tag div, id main, class a and pseudo-class hover, while ".a" leaves the
// tag empty. Fails on empty text, on a marker with no name, or on any other character. A second id
// replaces the first.
bool ParseCompound(std::string_view text, CompoundSelector& out)
{
    size_t i = 0;
    const auto read_name = [&]() {
        const size_t start = i;
        while (i < text.size() && IsNameCharacter(text[i]))
            ++i;
        return String(text.substr(start, i - start));
    };
    if (i < text.size() && text[i] == '*') {
        out.tag = "*";
        ++i;
    } else {
        out.tag = read_name();
        std::transform(out.tag.begin(), out.tag.end(), out.tag.begin(),
                       [](char c) { return char(std::tolower(static_cast<unsigned char>(c))); });
    }
    while (i < text.size()) {
        const char marker = text[i++];
        String name = read_name();
        if (name.empty())
            return false;
        if (marker == '#')
            out.id = name;
        else if (marker == '.')
            out.classes.push_back(name);
        else if (marker == ':')
            out.pseudo_classes.push_back(name);
        else
            return false;
    }
    return !text.empty();
}

} // namespace

bool CompoundSelector::Matches(const Element& element) const
{
    // The parsed tag is lowercased, so it equals only a lowercase tag name. Ids, classes and
    // pseudo-classes compare case-sensitively.
    if (!tag.empty() && tag != "*" && tag != element.GetTagName())
        return false;
    if (!id.empty() && id != element.GetId())
        return false;
    for (const String& name : classes)
        if (!Contains(element.GetClassList(), name))
            return false;
    for (const String& name : pseudo_classes)
        if (!Contains(element.GetActivePseudoClasses(), name))
            return false;
    return true;
}

bool Selector::Matches(const Element& element) const
{
    return !compounds.empty() && MatchFrom(*this, element, compounds.size() - 1);
}

bool ParseSelector(std::string_view text, Selector& out)
{
    out = Selector();
    // Give ">" room so it splits like any other part.
    String spaced;
    for (char c : Trim(text)) {
        if (c == '>')
            spaced += " > ";
        else
            spaced += c;
    }
    // A ">" is held until the next compound. A leading ">" or two in a row fail here, and a
    // trailing one fails at the end.
    bool child_next = false;
    for (std::string_view part : SplitValues(spaced)) {
        if (part == ">") {
            if (out.compounds.empty() || child_next)
                return false;
            child_next = true;
            continue;
        }
        CompoundSelector compound;
        if (!ParseCompound(part, compound))
            return false;
        if (!out.compounds.empty())
            out.combinators.push_back(child_next ? Combinator::Child : Combinator::Descendant);
        child_next = false;
        // For "#a .b:hover span": 10000 for the id, 200 for the class and pseudo-class, and 1 for
        // the tag, giving 10201.
        out.specificity += (compound.id.empty() ? 0 : 10000) +
                           100 * int(compound.classes.size() + compound.pseudo_classes.size()) +
                           (compound.tag.empty() || compound.tag == "*" ? 0 : 1);
        out.compounds.push_back(std::move(compound));
    }
    return !out.compounds.empty() && !child_next;
}

} // namespace Rml
