/*
 * Converts between RML character references and plain UTF-8 text. DecodeRml walks from each '&',
 * tries the text up to a nearby ';' as a named or numeric reference, and appends the resulting
 * code point as UTF-8. Anything it cannot resolve is copied literally. EncodeRml escapes the four
 * characters markup depends on and leaves apostrophes as written.
 */
#include "dom/Entities.h"

#include <charconv>

#include "text/Utf8.h"

namespace Rml {

namespace {

struct NamedEntity {
    const char* name;
    Character code_point;
};

// Names must match exactly, case included.
constexpr NamedEntity kEntities[] = {
    {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", 0xA0},
};

// A surrogate half is no character of its own: as UTF-8 it would be invalid.
bool IsSurrogate(unsigned value)
{
    return value >= 0xD800 && value <= 0xDFFF;
}

// The code point of the reference between '&' and ';', or 0.
Character ParseReference(std::string_view name)
{
    // For example, "#x41" and "#65" both give 65. Trailing characters ("#65a"), empty digits
    // ("#x") and zero all give 0, which callers read as "no reference".
    if (name.size() > 1 && name[0] == '#') {
        const bool hex = name[1] == 'x' || name[1] == 'X';
        const std::string_view digits = name.substr(hex ? 2 : 1);
        unsigned value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, hex ? 16 : 10);
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || value == 0 ||
            value > 0x10FFFF || IsSurrogate(value))
            return 0;
        return Character(value);
    }
    for (const NamedEntity& entity : kEntities)
        if (name == entity.name)
            return entity.code_point;
    return 0;
}
} // namespace

String DecodeRml(const String& text)
{
    // Text without '&' is returned as it is.
    if (text.find('&') == String::npos)
        return text;
    String result;
    result.reserve(text.size());
    size_t i = 0;
    for (size_t ampersand = text.find('&'); ampersand != String::npos; ampersand = text.find('&', i)) {
        result.append(text, i, ampersand - i);
        i = ampersand;
        const size_t semicolon = text.find(';', i + 1);
        // References are short; a far semicolon belongs to something else.
        if (semicolon != String::npos && semicolon - i <= 10) {
            // The name lies between '&' and ';'; for "&amp;" it is "amp".
            const Character code_point = ParseReference(std::string_view(text).substr(i + 1, semicolon - i - 1));
            if (code_point) {
                AppendUtf8(result, code_point);
                i = semicolon + 1;
                continue;
            }
        }
        // Only the '&' is copied and the scan resumes right after it. For example, "&&lt;" first
        // tries "&lt", which fails, then "lt", giving "&<".
        result += text[i++];
    }
    // This appends the text after the last reference.
    result.append(text, i);
    return result;
}

String EncodeRml(const String& text)
{
    String result;
    result.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '<': result += "&lt;"; break;
        case '>': result += "&gt;"; break;
        case '&': result += "&amp;"; break;
        case '"': result += "&quot;"; break;
        default: result += c;
        }
    }
    return result;
}

} // namespace Rml
