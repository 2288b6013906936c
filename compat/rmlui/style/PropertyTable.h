#pragma once
// The property and shorthand table: names, initial values, inheritance and accepted values.
#include <string_view>
#include <vector>

#include "RmlUi/Core/Property.h"
#include "style/PropertyId.h"

namespace Rml {

// What a property's value may be, as bits.
enum ValueKind : unsigned {
    kLength = 1u << 0, // px, dp, vw, vh, em, rem and a bare 0
    kPercent = 1u << 1,
    kNumber = 1u << 2,
    kColour = 1u << 3,
    kString = 1u << 4,
};

struct PropertyDefinition {
    PropertyId id;
    const char* name;
    bool inherited;
    unsigned kinds;
    std::vector<const char*> keywords;
    const char* initial;
};

enum class ShorthandType {
    Box,             // 1 to 4 values: top, right, bottom, left as in margin
    FallThrough,     // each value fills the next sub-property that accepts it
    RecursiveRepeat, // the whole value goes to each sub-shorthand
    Replicate,       // values repeat to fill the sub-properties
};

struct ShorthandDefinition {
    const char* name;
    ShorthandType type;
    std::vector<const char*> items;
};

const PropertyDefinition* FindProperty(std::string_view name);
const PropertyDefinition& GetPropertyDefinition(PropertyId id);
const ShorthandDefinition* FindShorthand(std::string_view name);
// The parsed initial value of every property.
const Property& GetInitialValue(PropertyId id);

} // namespace Rml
