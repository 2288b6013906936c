#include "text_targets.h"

#include <X11/Xatom.h>

#include "x11_connection.h"

namespace win32::selection {

namespace {

// The bytes of a UTF-8 sequence from its lead byte; 0 for a byte that cannot lead.
std::size_t sequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if ((lead >> 5) == 0x6)
        return 2;
    if ((lead >> 4) == 0xE)
        return 3;
    if ((lead >> 3) == 0x1E)
        return 4;
    return 0;
}

// Whether a decoded sequence is a character in its shortest form. An overlong form would let
// "\xC0\x80" smuggle a NUL into the text; surrogates and values past U+10FFFF are no characters.
bool isCharacter(unsigned codePoint, std::size_t length)
{
    constexpr unsigned shortest[] = {0, 0, 0x80, 0x800, 0x10000};
    return codePoint >= shortest[length] && codePoint <= 0x10FFFF && (codePoint < 0xD800 || codePoint > 0xDFFF);
}

} // namespace

std::vector<Atom> textTargets()
{
    return {x11::atom("UTF8_STRING"), x11::atom("text/plain;charset=utf-8"), XA_STRING, x11::atom("TEXT")};
}

std::string latin1ToUtf8(const std::string& latin1)
{
    std::string utf8;
    utf8.reserve(latin1.size());
    for (unsigned char c : latin1) {
        if (c < 0x80) {
            utf8.push_back(static_cast<char>(c));
        } else {
            utf8.push_back(static_cast<char>(0xC0 | (c >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return utf8;
}

std::string utf8ToLatin1(const std::string& utf8)
{
    std::string latin1;
    latin1.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const std::size_t length = sequenceLength(lead);
        if (length == 0 || i + length > utf8.size()) {
            latin1.push_back('?');
            ++i;
            continue;
        }
        unsigned codePoint = length == 1 ? lead : lead & (0x7F >> length);
        bool valid = true;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            valid = valid && (next & 0xC0) == 0x80;
            codePoint = (codePoint << 6) | (next & 0x3F);
        }
        valid = valid && isCharacter(codePoint, length);
        latin1.push_back(valid && codePoint < 0x100 ? static_cast<char>(codePoint) : '?');
        i += valid ? length : 1;
    }
    return latin1;
}

} // namespace win32::selection
