#pragma once
// Turns RCSS declarations into longhand properties.
#include <string_view>
#include <utility>
#include <vector>

#include "RmlUi/Core/Property.h"
#include "RmlUi/Core/SharedList.h"
#include "style/PropertyId.h"

namespace Rml {

struct PropertyDefinition;

using PropertyList = std::vector<std::pair<PropertyId, Property>>;
using SharedPropertyList = SharedList<std::pair<PropertyId, Property>>;

// Sets a property in the list, replacing an earlier value of the same id; false when the list
// already held that value.
bool SetProperty(PropertyList& list, PropertyId id, const Property& value);
const Property* FindInList(const PropertyList& list, PropertyId id);

bool ParsePropertyValue(const PropertyDefinition& definition, std::string_view value, Property& out);
// A longhand or a shorthand. A shorthand sets only the sub-properties its values fill.
// Nothing is added when the name is unknown or any value is invalid.
bool ParseDeclaration(std::string_view name, std::string_view value, PropertyList& out);
bool ParseColour(std::string_view text, Colourb& out);

std::string_view Trim(std::string_view text);
// Splits on white space outside parentheses.
std::vector<std::string_view> SplitValues(std::string_view text);

} // namespace Rml
