#include "JsonTextOutput.h"

#include <charconv>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The longest text a number takes.
constexpr std::size_t numberRoom = 64;
// Every byte of a string becomes at most six ("\u001f").
constexpr std::size_t escapedRoom = 6;

// Length of the strict UTF-8 sequence at p (no overlong forms, no surrogates, nothing above
// U+10FFFF), or 0 when the bytes there are not one.
std::size_t utf8SequenceLength(const unsigned char* p, const unsigned char* end)
{
    const unsigned char lead = *p;
    std::size_t follow = 0;
    std::uint32_t codePoint = 0;
    std::uint32_t minimum = 0;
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
    if (static_cast<std::size_t>(end - p) <= follow)
        return 0;
    for (std::size_t i = 1; i <= follow; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        codePoint = (codePoint << 6) | (p[i] & 0x3F);
    }
    if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        return 0;
    return follow + 1;
}

constexpr std::uint64_t eachByte(unsigned char byte)
{
    return 0x0101010101010101ULL * byte;
}

// Whether any of the eight bytes is not plain ASCII that stands as it is: a control character,
// '"', '\\' or a byte of a multi-byte character.
bool anyNeedsAttention(std::uint64_t word)
{
    constexpr std::uint64_t high = eachByte(0x80);
    const auto hasZero = [](std::uint64_t v) { return (v - eachByte(0x01)) & ~v & high; };
    const std::uint64_t below0x20 = (word - eachByte(0x20)) & ~word & high;
    return ((word & high) | below0x20 | hasZero(word ^ eachByte('"')) | hasZero(word ^ eachByte('\\'))) != 0;
}

bool standsAsItIs(unsigned char c)
{
    return c >= 0x20 && c < 0x80 && c != '"' && c != '\\';
}

// The first byte from p on that is not plain ASCII standing as it is, or end. Most clipboard
// text is long runs of such bytes.
const unsigned char* skipPlain(const unsigned char* p, const unsigned char* end)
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
        if (anyNeedsAttention(word))
            break;
        p += 8;
    }
    while (p < end && standsAsItIs(*p))
        ++p;
    return p;
}

char* escape(unsigned char c, char* out)
{
    char shortForm = 0;
    switch (c) {
    case '"':
        shortForm = '"';
        break;
    case '\\':
        shortForm = '\\';
        break;
    case '\b':
        shortForm = 'b';
        break;
    case '\f':
        shortForm = 'f';
        break;
    case '\n':
        shortForm = 'n';
        break;
    case '\r':
        shortForm = 'r';
        break;
    case '\t':
        shortForm = 't';
        break;
    default:
        break;
    }
    out[0] = '\\';
    if (shortForm != 0) {
        out[1] = shortForm;
        return out + 2;
    }
    static constexpr char hex[] = "0123456789abcdef";
    std::memcpy(out + 1, "u00", 3);
    out[4] = hex[c >> 4];
    out[5] = hex[c & 0x0F];
    return out + 6;
}

char* copyRun(const unsigned char* from, const unsigned char* to, char* out)
{
    const auto length = static_cast<std::size_t>(to - from);
    std::memcpy(out, from, length);
    return out + length;
}

// Writes text into out (room for escapedRoom bytes per byte) with what JSON requires escaped,
// in one pass: plain runs copied whole, multi-byte characters checked. The end of what it wrote,
// or nullptr at the first byte that is not valid UTF-8.
char* escapeInto(std::string_view text, char* out)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    const auto* run = p;
    for (;;) {
        p = skipPlain(p, end);
        if (p == end)
            return copyRun(run, end, out);
        if (*p >= 0x80) {
            do {
                const std::size_t length = utf8SequenceLength(p, end);
                if (length == 0)
                    return nullptr;
                p += length;
            } while (p < end && *p >= 0x80);
            continue;
        }
        out = escape(*p, copyRun(run, p, out));
        run = ++p;
    }
}

bool isUtf8(std::string_view text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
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

} // namespace

JsonTextOutput::JsonTextOutput(Sink sink)
    : sink_(std::move(sink)), buffer_(new char[chunkSize]), end_(buffer_.get()), limit_(buffer_.get() + chunkSize)
{
}

void JsonTextOutput::string(std::string_view text)
{
    const std::size_t longest = text.size() * escapedRoom + 2;
    if (longest > chunkSize) {
        longString(text);
        return;
    }
    if (longest > room())
        flush();
    char* const start = end_;
    *start = '"';
    if (char* last = escapeInto(text, start + 1)) {
        *last = '"';
        end_ = last + 1;
        return;
    }
    replacedString(text);
}

// A string whose escaped form may not fit a chunk is written in slices that end where a
// character begins, once it is known to be valid: a slice written cannot be taken back.
void JsonTextOutput::longString(std::string_view text)
{
    if (!isUtf8(text)) {
        replacedString(text);
        return;
    }
    constexpr std::size_t slice = chunkSize / escapedRoom - 1;
    put('"');
    while (!text.empty()) {
        std::size_t length = std::min(slice, text.size());
        while (length < text.size() && (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80)
            --length;
        if (length * escapedRoom > room())
            flush();
        end_ = escapeInto(text.substr(0, length), end_);
        text.remove_prefix(length);
    }
    put('"');
}

// Not UTF-8: the library decides how invalid bytes are replaced; such strings are rare.
void JsonTextOutput::replacedString(std::string_view text)
{
    put(nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void JsonTextOutput::integer(std::int64_t number)
{
    if (numberRoom > room())
        flush();
    end_ = std::to_chars(end_, limit_, number).ptr;
}

void JsonTextOutput::floating(double number)
{
    if (!std::isfinite(number)) {
        put("null");
        return;
    }
    if (numberRoom > room())
        flush();
    // The library's own shortest form, so the bytes match its dump.
    end_ = nlohmann::detail::to_chars(end_, limit_, number);
}

void JsonTextOutput::putLarge(std::string_view bytes)
{
    flush();
    if (bytes.size() >= chunkSize) {
        sink_(bytes);
        return;
    }
    std::memcpy(end_, bytes.data(), bytes.size());
    end_ += bytes.size();
}

void JsonTextOutput::flush()
{
    if (end_ == buffer_.get())
        return;
    sink_(std::string_view(buffer_.get(), static_cast<std::size_t>(end_ - buffer_.get())));
    end_ = buffer_.get();
}
