#include "JsonTextOutput.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include <nlohmann/json.hpp>

namespace {

constexpr std::size_t chunkSize = 1 << 20;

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

// The escape JSON requires for byte c, or empty when c stands as it is.
std::string_view escapeOf(unsigned char c, char (&scratch)[7])
{
    switch (c) {
    case '"':
        return "\\\"";
    case '\\':
        return "\\\\";
    case '\b':
        return "\\b";
    case '\f':
        return "\\f";
    case '\n':
        return "\\n";
    case '\r':
        return "\\r";
    case '\t':
        return "\\t";
    default:
        break;
    }
    if (c >= 0x20)
        return {};
    static constexpr char hex[] = "0123456789abcdef";
    std::memcpy(scratch, "\\u00", 4);
    scratch[4] = hex[c >> 4];
    scratch[5] = hex[c & 0x0F];
    return {scratch, 6};
}

// Appends text as a JSON string in one pass: plain runs copied, what JSON requires escaped,
// multi-byte characters checked. False, with out partly written, at the first byte that is not
// valid UTF-8.
bool appendQuoted(std::string_view text, std::string& out)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    const auto* run = p;
    char scratch[7];
    out.push_back('"');
    while (p < end) {
        // Eight bytes at a time while nothing needs a look: most clipboard text is plain ASCII.
        if (end - p >= 8) {
            std::uint64_t word = 0;
            std::memcpy(&word, p, 8);
            if (!anyNeedsAttention(word)) {
                p += 8;
                continue;
            }
        }
        if (*p >= 0x80) {
            const std::size_t length = utf8SequenceLength(p, end);
            if (length == 0)
                return false;
            p += length;
            continue;
        }
        const std::string_view escape = escapeOf(*p, scratch);
        if (!escape.empty()) {
            out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(p - run));
            out.append(escape);
            run = p + 1;
        }
        ++p;
    }
    out.append(reinterpret_cast<const char*>(run), static_cast<std::size_t>(end - run));
    out.push_back('"');
    return true;
}

} // namespace

JsonTextOutput::JsonTextOutput(Sink sink) : sink_(std::move(sink))
{
    buffer_.reserve(chunkSize);
}

void JsonTextOutput::string(std::string_view text)
{
    // A string whose longest escaped form fits goes straight into the buffer; a longer one
    // (rare) through a string of its own.
    const std::size_t longest = text.size() * 6 + 2;
    if (longest <= chunkSize) {
        if (buffer_.size() + longest > chunkSize)
            flush();
        const std::size_t mark = buffer_.size();
        if (appendQuoted(text, buffer_))
            return;
        buffer_.resize(mark);
    } else if (std::string quoted; appendQuoted(text, quoted)) {
        put(quoted);
        return;
    }
    // Not UTF-8: the library decides how invalid bytes are replaced; such strings are rare.
    put(nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void JsonTextOutput::integer(std::int64_t number)
{
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, number);
    put(std::string_view(digits, static_cast<std::size_t>(result.ptr - digits)));
}

void JsonTextOutput::floating(double number)
{
    if (!std::isfinite(number)) {
        put("null");
        return;
    }
    // The library's own shortest form, so the bytes match its dump.
    char digits[64];
    const char* end = nlohmann::detail::to_chars(digits, digits + sizeof digits, number);
    put(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

void JsonTextOutput::indent(unsigned columns)
{
    static constexpr std::string_view spaces = "                                ";
    for (; columns > spaces.size(); columns -= static_cast<unsigned>(spaces.size()))
        put(spaces);
    put(spaces.substr(0, columns));
}

void JsonTextOutput::put(std::string_view bytes)
{
    if (buffer_.size() + bytes.size() > chunkSize)
        flush();
    if (bytes.size() >= chunkSize) {
        sink_(bytes);
        return;
    }
    buffer_.append(bytes);
}

void JsonTextOutput::put(char byte)
{
    if (buffer_.size() == chunkSize)
        flush();
    buffer_.push_back(byte);
}

void JsonTextOutput::flush()
{
    if (buffer_.empty())
        return;
    sink_(buffer_);
    buffer_.clear();
}
