/*
 * Parses declaration text into PropertyList entries. A name is tried as a longhand, then as a
 * shorthand. A longhand value tries the definition's keywords, then numbers, colours and strings
 * in that order. A shorthand value is split on whitespace outside parentheses and handed out to
 * its longhands according to its type. Entries go through SetProperty, so a later value for an id
 * replaces the earlier one in place, and a failed declaration adds nothing.
 */
#include "style/PropertyParser.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>

#include "core/ClampToInt.h"
#include "style/PropertyTable.h"

namespace Rml {

namespace {

// The unsigned char casts keep bytes above 127 valid input to std::tolower.
bool EqualsIgnoreCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

struct UnitName {
    const char* name;
    Property::Unit unit;
};

// Longest suffixes first so "rem" is not read as "em".
constexpr UnitName kUnits[] = {
    {"rem", Property::Unit::Rem}, {"px", Property::Unit::Px}, {"dp", Property::Unit::Dp},
    {"vw", Property::Unit::Vw},   {"vh", Property::Unit::Vh}, {"em", Property::Unit::Em},
    {"%", Property::Unit::Percent},
};

bool ParseNumeric(std::string_view text, unsigned kinds, Property& out)
{
    float number = 0.0f;
    const char* begin = text.data();
    // std::from_chars rejects a leading plus sign, so it is skipped: "+5px" reads as 5px.
    if (!text.empty() && text[0] == '+')
        ++begin;
    const auto [end, error] = std::from_chars(begin, text.data() + text.size(), number);
    // "nan" and "inf" read as numbers, but no length or factor can be built from them.
    if (error != std::errc() || !std::isfinite(number))
        return false;
    // Whatever follows the number is the unit. The value was trimmed before this, so "10 px"
    // leaves " px", which matches no unit.
    const std::string_view unit(end, size_t(text.data() + text.size() - end));

    // A bare number is a Number when the property allows one. Otherwise only zero passes, as 0px,
    // so "0" is a valid length and "5" is not.
    if (unit.empty()) {
        if (kinds & kNumber) {
            out.unit = Property::Unit::Number;
        } else if ((kinds & kLength) && number == 0.0f) {
            out.unit = Property::Unit::Px;
        } else {
            return false;
        }
        out.number = number;
        return true;
    }
    // Units match whole and ignore case, so "10PX" is accepted. A percent needs kPercent, and
    // every other unit needs kLength.
    for (const UnitName& candidate : kUnits) {
        if (!EqualsIgnoreCase(unit, candidate.name))
            continue;
        const bool percent = candidate.unit == Property::Unit::Percent;
        if (!(kinds & (percent ? kPercent : kLength)))
            return false;
        out.unit = candidate.unit;
        out.number = number;
        return true;
    }
    return false;
}

struct NamedColour {
    const char* name;
    Colourb colour;
};

constexpr NamedColour kNamedColours[] = {
    {"transparent", {0, 0, 0, 0}},     {"black", {0, 0, 0, 255}},       {"white", {255, 255, 255, 255}},
    {"silver", {192, 192, 192, 255}},  {"gray", {128, 128, 128, 255}},  {"grey", {128, 128, 128, 255}},
    {"red", {255, 0, 0, 255}},         {"maroon", {128, 0, 0, 255}},    {"purple", {128, 0, 128, 255}},
    {"fuchsia", {255, 0, 255, 255}},   {"green", {0, 128, 0, 255}},     {"lime", {0, 255, 0, 255}},
    {"olive", {128, 128, 0, 255}},     {"yellow", {255, 255, 0, 255}},  {"navy", {0, 0, 128, 255}},
    {"blue", {0, 0, 255, 255}},        {"teal", {0, 128, 128, 255}},    {"aqua", {0, 255, 255, 255}},
    {"orange", {255, 165, 0, 255}},
};

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = char(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

bool ParseHexColour(std::string_view hex, Colourb& out)
{
    const size_t length = hex.size();
    // Without an alpha digit, alpha stays 255.
    if (length != 3 && length != 4 && length != 6 && length != 8)
        return false;
    byte channels[4] = {0, 0, 0, 255};
    const size_t digits_per_channel = length <= 4 ? 1 : 2;
    for (size_t channel = 0; channel < length / digits_per_channel; ++channel) {
        int value = 0;
        for (size_t digit = 0; digit < digits_per_channel; ++digit) {
            const int nibble = HexDigit(hex[channel * digits_per_channel + digit]);
            if (nibble < 0)
                return false;
            value = value * 16 + nibble;
        }
        // A single digit is multiplied by 17, so "f" gives 255; "#0f08" gives green 255 with alpha
        // 136.
        channels[channel] = byte(digits_per_channel == 1 ? value * 17 : value);
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

// rgb(r, g, b) and rgba(r, g, b, a), every channel 0 to 255.
bool ParseFunctionColour(std::string_view text, Colourb& out)
{
    const size_t open = text.find('(');
    if (open == std::string_view::npos || text.back() != ')')
        return false;
    const std::string_view function = Trim(text.substr(0, open));
    // The name before "(" sets the argument count, ignoring case and spaces.
    const size_t expected = EqualsIgnoreCase(function, "rgb") ? 3 : EqualsIgnoreCase(function, "rgba") ? 4 : 0;
    if (!expected)
        return false;
    std::string_view arguments = text.substr(open + 1, text.size() - open - 2);
    byte channels[4] = {0, 0, 0, 255};
    for (size_t i = 0; i < expected; ++i) {
        const size_t comma = arguments.find(',');
        // A comma must follow every argument except the last, and none may follow the last, so
        // "rgb(1,2)" and "rgb(1,2,3,4)" both fail.
        if ((comma == std::string_view::npos) != (i == expected - 1))
            return false;
        const std::string_view argument = Trim(arguments.substr(0, comma));
        float value = 0.0f;
        const auto [end, error] = std::from_chars(argument.data(), argument.data() + argument.size(), value);
        // Each argument must be a finite number with nothing after it. It is then clamped into 0
        // to 255, and alpha uses that same scale.
        if (error != std::errc() || end != argument.data() + argument.size() || !std::isfinite(value))
            return false;
        channels[i] = byte(ClampToInt(value, 0, 255));
        if (comma != std::string_view::npos)
            arguments.remove_prefix(comma + 1);
    }
    out = {channels[0], channels[1], channels[2], channels[3]};
    return true;
}

} // namespace

std::string_view Trim(std::string_view text)
{
    const auto is_space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && is_space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_space(text.back()))
        text.remove_suffix(1);
    return text;
}

std::vector<std::string_view> SplitValues(std::string_view text)
{
    std::vector<std::string_view> values;
    int depth = 0;
    size_t start = std::string_view::npos;
    // The loop runs one step past the end with a space as sentinel, which flushes the last value.
    // Runs of spaces add no empty values.
    for (size_t i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        const char c = end ? ' ' : text[i];
        if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        // Spaces inside parentheses do not split, so "rgb(1, 2, 3) red" gives two values.
        const bool separator = depth <= 0 && std::isspace(static_cast<unsigned char>(c));
        if (separator && start != std::string_view::npos) {
            values.push_back(text.substr(start, i - start));
            start = std::string_view::npos;
        } else if (!separator && start == std::string_view::npos) {
            start = i;
        }
    }
    return values;
}

bool SetProperty(PropertyList& list, PropertyId id, const Property& value)
{
    // Returns whether the list changed: an equal value changes nothing, a different one is
    // replaced in place, and a new id is appended.
    for (auto& entry : list)
        if (entry.first == id) {
            if (entry.second == value)
                return false;
            entry.second = value;
            return true;
        }
    list.emplace_back(id, value);
    return true;
}

const Property* FindInList(const PropertyList& list, PropertyId id)
{
    for (const auto& entry : list)
        if (entry.first == id)
            return &entry.second;
    return nullptr;
}

bool ParseColour(std::string_view text, Colourb& out)
{
    text = Trim(text);
    if (text.empty())
        return false;
    // After "#" everything must be hex digits. A "(" anywhere selects the function form. Anything
    // else must be one of the listed names, ignoring case.
    if (text[0] == '#')
        return ParseHexColour(text.substr(1), out);
    if (text.find('(') != std::string_view::npos)
        return ParseFunctionColour(text, out);
    for (const NamedColour& named : kNamedColours)
        if (EqualsIgnoreCase(text, named.name)) {
            out = named.colour;
            return true;
        }
    return false;
}

bool ParsePropertyValue(const PropertyDefinition& definition, std::string_view value, Property& out)
{
    value = Trim(value);
    Property parsed;
    // Keywords win over every other kind of value. A match in any case stores its index and the
    // definition's own spelling.
    for (size_t i = 0; i < definition.keywords.size(); ++i)
        if (EqualsIgnoreCase(value, definition.keywords[i])) {
            parsed.unit = Property::Unit::Keyword;
            parsed.keyword = int(i);
            parsed.text = definition.keywords[i];
            out = parsed;
            return true;
        }
    if ((definition.kinds & (kLength | kPercent | kNumber)) && ParseNumeric(value, definition.kinds, parsed)) {
        out = parsed;
        return true;
    }
    if ((definition.kinds & kColour) && ParseColour(value, parsed.colour)) {
        parsed.unit = Property::Unit::Colour;
        out = parsed;
        return true;
    }
    if (definition.kinds & kString) {
        // One pair of matching quotes is stripped, so 'Arial' becomes Arial. Any other text is
        // accepted, even empty text.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        parsed.unit = Property::Unit::Text;
        parsed.text = String(value);
        out = parsed;
        return true;
    }
    return false;
}

namespace {

bool ParseShorthand(const ShorthandDefinition& shorthand, std::string_view value, PropertyList& out)
{
    // Each item, which may itself be a shorthand, is parsed against the whole value.
    if (shorthand.type == ShorthandType::RecursiveRepeat) {
        for (const char* item : shorthand.items)
            if (!ParseDeclaration(item, value, out))
                return false;
        return true;
    }

    const std::vector<std::string_view> values = SplitValues(value);
    const size_t count = shorthand.items.size();
    if (values.empty())
        return false;
    // Results reach out only after every value has parsed.
    PropertyList parsed;
    const auto parse_into = [&parsed](const char* name, std::string_view text) {
        const PropertyDefinition* definition = FindProperty(name);
        Property property;
        if (!definition || !ParsePropertyValue(*definition, text, property))
            return false;
        SetProperty(parsed, definition->id, property);
        return true;
    };

    switch (shorthand.type) {
    case ShorthandType::Box: {
        if (values.size() > 4)
            return false;
        // CSS order: 1 value all sides; 2 vertical, horizontal; 3 top, horizontal, bottom.
        static constexpr size_t kSource[4][4] = {{0, 0, 0, 0}, {0, 1, 0, 1}, {0, 1, 2, 1}, {0, 1, 2, 3}};
        // The row for the value count picks each side's value: "1px 2px" gives top 1px, right 2px,
        // bottom 1px and left 2px.
        for (size_t side = 0; side < 4; ++side)
            if (!parse_into(shorthand.items[side], values[kSource[values.size() - 1][side]]))
                return false;
        break;
    }
    case ShorthandType::Replicate:
        // Values repeat in turn, so two values across four items give v0, v1, v0, v1. More values
        // than items fail.
        if (values.size() > count)
            return false;
        for (size_t i = 0; i < count; ++i)
            if (!parse_into(shorthand.items[i], values[i % values.size()]))
                return false;
        break;
    case ShorthandType::FallThrough: {
        size_t next_item = 0;
        // Each value goes to the next item in order that accepts it. Items passed over stay unset,
        // and no value can return to an earlier item.
        for (std::string_view text : values) {
            while (next_item < count && !parse_into(shorthand.items[next_item], text))
                ++next_item;
            if (next_item == count)
                return false;
            ++next_item;
        }
        break;
    }
    case ShorthandType::RecursiveRepeat:
        // This type is handled before splitting.
        break;
    }
    for (const auto& [id, property] : parsed)
        SetProperty(out, id, property);
    return true;
}

} // namespace

bool ParseDeclaration(std::string_view name, std::string_view value, PropertyList& out)
{
    name = Trim(name);
    // A longhand is tried before a shorthand of the same name. A name that is neither returns
    // false.
    if (const PropertyDefinition* definition = FindProperty(name)) {
        Property property;
        if (!ParsePropertyValue(*definition, value, property))
            return false;
        SetProperty(out, definition->id, property);
        return true;
    }
    if (const ShorthandDefinition* shorthand = FindShorthand(name)) {
        // The shorthand fills its own list first, so a partial failure adds nothing to out.
        PropertyList parsed;
        if (!ParseShorthand(*shorthand, value, parsed))
            return false;
        for (const auto& [id, property] : parsed)
            SetProperty(out, id, property);
        return true;
    }
    return false;
}

} // namespace Rml
