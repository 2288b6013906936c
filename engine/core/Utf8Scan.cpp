/*
 * Finds where JSON-string escaping or UTF-8 checking must look at bytes one at a time.
 * skipPlainJsonBytes tests 16 bytes per SSE2 compare where available, then 8 per word of bit
 * tests, then single bytes; each stage stops at the first block holding a flagged byte. isUtf8
 * skips ASCII eight bytes at a time and hands every other lead byte to utf8SequenceLength.
 */
#include "Utf8Scan.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr std::uint64_t eachByte(unsigned char byte)
{
    // Multiplying by 0x0101010101010101 copies the byte into all eight lanes.
    return 0x0101010101010101ULL * byte;
}

constexpr std::uint64_t highBits = eachByte(0x80);

// Whether any of the eight bytes is not plain ASCII that stands as it is: a control character,
// '"', '\\' or a byte of a multi-byte character.
bool anyNeedsAttention(std::uint64_t word)
{
    const auto hasZero = [](std::uint64_t v) { return (v - eachByte(0x01)) & ~v & highBits; };
    // A lane below 0x20 borrows and gets its high bit set, and ANDing with ~word drops lanes whose
    // own high bit was set. The result is used only as any-or-none; the byte loop later finds the
    // exact byte.
    const std::uint64_t below0x20 = (word - eachByte(0x20)) & ~word & highBits;
    // XOR with the quote or the backslash in every lane turns each matching lane to zero, which
    // hasZero then detects.
    return ((word & highBits) | below0x20 | hasZero(word ^ eachByte('"')) | hasZero(word ^ eachByte('\\'))) != 0;
}

bool standsAsItIs(unsigned char c)
{
    return c >= 0x20 && c < 0x80 && c != '"' && c != '\\';
}

} // namespace

const unsigned char* skipPlainJsonBytes(const unsigned char* p, const unsigned char* end)
{
#if defined(__SSE2__)
    const __m128i space = _mm_set1_epi8(0x20);
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    while (end - p >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        // Compared as signed bytes, those from 0x80 up are negative: one test finds them and
        // the control characters.
        const __m128i flagged = _mm_or_si128(_mm_cmplt_epi8(bytes, space),
                                             _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)));
        if (const int mask = _mm_movemask_epi8(flagged); mask != 0)
            return p + __builtin_ctz(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    while (end - p >= 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, p, 8);
        // The whole word is left unconsumed; the byte loop below finds which of its eight bytes
        // stopped the scan.
        if (anyNeedsAttention(word))
            break;
        p += 8;
    }
    while (p < end && standsAsItIs(*p))
        ++p;
    return p;
}

std::size_t utf8SequenceLength(const unsigned char* p, const unsigned char* end)
{
    const unsigned char lead = *p;
    std::size_t follow = 0;
    std::uint32_t codePoint = 0;
    std::uint32_t minimum = 0;
    // C0 and C1 are excluded because they could only lead overlong two-byte forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        follow = 1;
        codePoint = lead & 0x1F;
        minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        follow = 2;
        codePoint = lead & 0x0F;
        minimum = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        follow = 3;
        codePoint = lead & 0x07;
        minimum = 0x10000;
    } else {
        return 0;
    }
    // The lead byte needs follow more bytes before end, and a truncated sequence gives 0. The
    // caller must pass p < end.
    if (static_cast<std::size_t>(end - p) <= follow)
        return 0;
    for (std::size_t i = 1; i <= follow; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (p[i] & 0x3F);
    }
    // Example: C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9, which is at least 0x80, so the
    // length is 2. E0 80 80 gives 0, below 0x800, so it is rejected as overlong. ED A0 80 gives
    // 0xD800, a surrogate, so it is rejected.
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return follow + 1;
}

bool isUtf8(std::string_view text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        if (end - p >= 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, p, 8);
            // If none of the eight bytes has its high bit set, all are ASCII and valid whatever
            // their values.
            if ((word & highBits) == 0) {
                p += 8;
                continue;
            }
        }
        if (*p < 0x80) {
            ++p;
            continue;
        }
        const std::size_t length = utf8SequenceLength(p, end);
        if (length == 0)
            return false;
        p += length;
    }
    return true;
}
