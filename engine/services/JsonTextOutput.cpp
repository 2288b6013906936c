#include "JsonTextOutput.h"

#include <charconv>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "core/Utf8Scan.h"

namespace {

// The longest text a number takes.
constexpr std::size_t numberRoom = 64;
// Every byte of a string becomes at most six ("\u001f").
constexpr std::size_t escapedRoom = 6;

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
        p = skipPlainJsonBytes(p, end);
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
