#pragma once
// Values that many elements hold alike, stored once: tag names (kept for the life of the
// process; a document has few), and lists of class names, pseudo-class names or attributes (kept
// while an element holds them). The copies of one template hold the same lists.
#include <string_view>
#include <utility>
#include <vector>

#include "RmlUi/Core/SharedList.h"
#include "RmlUi/Core/Types.h"

namespace Rml {

using NameList = std::vector<String>;
using SharedNameList = SharedList<String>;
using AttributeList = std::vector<std::pair<String, String>>;
using SharedAttributeList = SharedList<std::pair<String, String>>;

const String& SharedTagName(std::string_view tag);

// The one list with these items (empty for none).
SharedNameList ShareNameList(NameList&& names);
SharedAttributeList ShareAttributeList(AttributeList&& attributes);

} // namespace Rml
