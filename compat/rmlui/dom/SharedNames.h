#pragma once
// Values that many elements hold alike, stored once: tag names (kept for the life of the
// process; a document has few), and lists of class names, pseudo-class names or attributes (kept
// while an element holds them). The copies of one template hold the same lists.
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "RmlUi/Core/Types.h"

namespace Rml {

using NameList = std::vector<String>;
using SharedNameList = std::shared_ptr<const NameList>;
using AttributeList = std::vector<std::pair<String, String>>;
using SharedAttributeList = std::shared_ptr<const AttributeList>;

const String& SharedTagName(std::string_view tag);

// Null for an empty list.
SharedNameList ShareNameList(NameList&& names);
SharedAttributeList ShareAttributeList(AttributeList&& attributes);

// The list held by a (possibly null) shared list.
const NameList& NamesOf(const SharedNameList& list);
const AttributeList& AttributesOf(const SharedAttributeList& list);

} // namespace Rml
