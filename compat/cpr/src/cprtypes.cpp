/*
 * Holds the out-of-line parts of the session value types: case-blind ordering of header names and
 * percent-encoding of query parameters.
 */
#include "cpr/cprtypes.h"

#include <algorithm>
#include <cctype>

namespace cpr {

namespace {
char lowerAscii(char c)
{
    // The cast to unsigned char keeps bytes above 127 from being passed to tolower as negative
    // values.
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// RFC 3986 unreserved characters stay; every other byte becomes %XX.
std::string percentEncode(const std::string& text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            // The high nibble comes first, then the low one; a space (0x20) becomes "%20".
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}
} // namespace

bool CaseInsensitiveCompare::operator()(const std::string& a, const std::string& b) const noexcept
{
    // Names that differ only in case compare equal, so they map to a single Header entry.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return lowerAscii(x) < lowerAscii(y); });
}

std::string Parameters::GetContent() const
{
    std::string content;
    for (const auto& parameter : parameters_) {
        // '&' goes only between pairs; an empty list gives an empty string.
        if (!content.empty())
            content += '&';
        content += percentEncode(parameter.key);
        content += '=';
        content += percentEncode(parameter.value);
    }
    return content;
}

} // namespace cpr
