#pragma once
// One style value as written in a sheet or set inline, before it is computed.
#include "Types.h"

namespace Rml {

struct Property {
    enum class Unit : unsigned char { Unknown, Keyword, Number, Px, Dp, Vw, Vh, Percent, Em, Rem, Colour, Text };

    Unit unit = Unit::Unknown;
    float number = 0.0f;
    Colourb colour;
    // Index into the property's keyword list when unit is Keyword.
    int keyword = 0;
    // The keyword's name, or the string value.
    String text;

    // The value written back as RCSS, e.g. "12dp", "#232323ff", "auto".
    String ToString() const;
    bool operator==(const Property& other) const = default;
};

} // namespace Rml
