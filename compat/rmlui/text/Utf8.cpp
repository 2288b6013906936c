/*
 * Next decodes one code point per call from the lead byte's bit pattern. It checks each
 * continuation byte and rejects overlong, surrogate and out-of-range values. AppendUtf8 encodes in
 * the other direction, choosing the length by magnitude.
 */
#include "text/Utf8.h"

#include <cstdint>

namespace Rml {

namespace {
constexpr Character kReplacement = 0xFFFD;
}

Character Utf8Reader::Next()
{
    // Requires !AtEnd(). For example, with C3 A9 the lead gives 3 and one trailing byte, and 3 <<
    // 6 | 0x29 = 0xE9.
    const auto lead = static_cast<unsigned char>(text_[position_]);
    int trailing = 0;
    Character code = 0;
    Character minimum = 0;
    if (lead < 0x80) {
        ++position_;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        trailing = 1, code = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        trailing = 2, code = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        trailing = 3, code = lead & 0x07, minimum = 0x10000;
    } else {
        // On every error only the lead byte is consumed. The next bytes are decoded again, so a
        // valid sequence after a stray byte is still found.
        ++position_;
        return kReplacement;
    }
    // A sequence cut off by the end of the text is malformed.
    if (position_ + trailing >= text_.size()) {
        ++position_;
        return kReplacement;
    }
    for (int i = 1; i <= trailing; ++i) {
        const auto next = static_cast<unsigned char>(text_[position_ + i]);
        if ((next & 0xC0) != 0x80) {
            ++position_;
            return kReplacement;
        }
        code = (code << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past Unicode are malformed too.
    if (code < minimum || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) {
        ++position_;
        return kReplacement;
    }
    position_ += trailing + 1;
    return code;
}

void AppendUtf8(String& out, Character code_point)
{
    const auto c = static_cast<std::uint32_t>(code_point);
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

} // namespace Rml
