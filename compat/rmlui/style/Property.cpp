/*
 * Writes a Property back as text. Unknown gives nothing, and keywords and strings give their
 * stored text. Colours give eight hex digits in red, green, blue, alpha order. Numbers give their
 * %g form followed by the unit suffix, so 1.5 em gives "1.5em".
 */
#include "RmlUi/Core/Property.h"

#include <cstdio>

namespace Rml {

namespace {

String FormatNumber(float number)
{
    char buffer[32];
    // %g drops trailing zeros, so 100 prints as "100".
    std::snprintf(buffer, sizeof buffer, "%g", double(number));
    return buffer;
}

const char* UnitSuffix(Property::Unit unit)
{
    switch (unit) {
    case Property::Unit::Px: return "px";
    case Property::Unit::Dp: return "dp";
    case Property::Unit::Vw: return "vw";
    case Property::Unit::Vh: return "vh";
    case Property::Unit::Percent: return "%";
    case Property::Unit::Em: return "em";
    case Property::Unit::Rem: return "rem";
    default: return "";
    }
}

} // namespace

String Property::ToString() const
{
    switch (unit) {
    case Unit::Unknown: return String();
    case Unit::Keyword:
    case Unit::Text: return text;
    case Unit::Colour: {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x%02x", colour.red, colour.green, colour.blue, colour.alpha);
        return buffer;
    }
    default: return FormatNumber(number) + UnitSuffix(unit);
    }
}

} // namespace Rml
