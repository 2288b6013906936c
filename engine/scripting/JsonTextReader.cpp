/*
 * Implements readJsonText as two passes of one templated reader. The checking pass (Build false)
 * walks the whole text with no sink and writes nothing. The building pass runs only after that
 * succeeds: it reads the same text again, hands every value to the sink and unescapes strings in
 * place. Parsing is recursive descent, with value dispatching on the first byte and depth bounded
 * by maxNestingDepth, and numberValue converts each number token to a double.
 */
#include "JsonTextReader.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "LuaJsonBridge.h"
#include "core/Utf8Scan.h"

namespace {

// Longer numbers are left to the library.
constexpr std::size_t kLongestNumber = 64;

// Only JSON's four whitespace bytes count, so a byte-order mark or any other space fails the read.
bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// -1 marks a byte that is not a hex digit, which escapedUnit turns into "no escape".
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The UTF-8 scanning helpers take unsigned bytes.
const unsigned char* bytes(const char* p)
{
    return reinterpret_cast<const unsigned char*>(p);
}

// The double the library gives a number token: an integer where strtoull (strtoll when
// negative) reads it without overflow, else strtod's, with the locale's decimal point as the
// library hands it over. Nothing when that is not finite (the library's own error).
bool numberValue(const char* token, std::size_t length, bool negative, bool integral, double& value)
{
    if (length > kLongestNumber)
        return false;
    // Copies the token so the C conversions get a terminator without writing into the text.
    char text[kLongestNumber + 1];
    std::memcpy(text, token, length);
    text[length] = '\0';
    char* end = nullptr;
    // Cleared so that a range error can only come from the conversion below.
    errno = 0;
    // Example: "18446744073709551615" fits strtoull and becomes 2^64 as a double, while one more
    // digit sets ERANGE and falls through to strtod.
    if (integral && !negative) {
        const auto number = static_cast<std::uint64_t>(std::strtoull(text, &end, 10));
        if (errno == 0) {
            value = static_cast<double>(number);
            return true;
        }
    } else if (integral) {
        // Example: "-9223372036854775808" fits strtoll exactly, and anything below it sets ERANGE
        // and goes to strtod.
        const auto number = static_cast<std::int64_t>(std::strtoll(text, &end, 10));
        if (errno == 0) {
            value = static_cast<double>(number);
            return true;
        }
    }
    // Only the copy is changed, never the text.
    if (char* point = std::strchr(text, '.')) {
        const char* decimalPoint = std::localeconv()->decimal_point;
        *point = decimalPoint == nullptr ? '.' : *decimalPoint;
    }
    // Example: "1e400" overflows to infinity and is refused, while an underflow such as "1e-400"
    // is finite and accepted.
    value = std::strtod(text, &end);
    return std::isfinite(value);
}

// One pass over the text. Checking only reads; building hands each value to the sink and
// unescapes strings in place: an escape is never shorter than what it stands for, so the
// unescaped string ends at or before where the reading is.
template <bool Build>
class Reader {
public:
    // Works on the text's own buffer, which must stay alive and unresized while the reader runs.
    // The sink is null in the checking pass and is used only when Build is true.
    Reader(std::string& text, JsonValueSink* sink) : p_(text.data()), end_(text.data() + text.size()), sink_(sink) {}

    // The text must be exactly one value with optional whitespace around it, so "1 2" fails as a
    // whole.
    bool document()
    {
        skipSpace();
        if (!value(0))
            return false;
        skipSpace();
        return p_ == end_;
    }

private:
    // Returns false at the end, so callers can test a byte without a bound check of their own.
    bool at(char c) const { return p_ != end_ && *p_ == c; }

    void skipSpace()
    {
        while (p_ != end_ && isJsonSpace(*p_))
            ++p_;
    }

    bool value(int depth)
    {
        // The top value is at depth 0, and scalars are counted too: in [[1]] the 1 stands at depth
        // 2.
        if (p_ == end_ || depth > maxNestingDepth)
            return false;
        switch (*p_) {
        case '{':
            return container(depth, false);
        case '[':
            return container(depth, true);
        case '"': {
            std::string_view text;
            if (!string(text))
                return false;
            if constexpr (Build)
                sink_->stringValue(text);
            return true;
        }
        case 't':
            return literal("true", [this] { sink_->booleanValue(true); });
        case 'f':
            return literal("false", [this] { sink_->booleanValue(false); });
        case 'n':
            return literal("null", [this] { sink_->nullValue(); });
        // Any other first byte is tried as a number, which refuses bytes that cannot start one.
        default:
            return number();
        }
    }

    template <typename Emit>
    bool literal(std::string_view word, Emit emit)
    {
        // Compares the whole word, so a truncated "tru" or "trux" fails. Bytes after a complete
        // word are judged by the caller.
        if (static_cast<std::size_t>(end_ - p_) < word.size() || std::string_view(p_, word.size()) != word)
            return false;
        p_ += word.size();
        if constexpr (Build)
            emit();
        return true;
    }

    bool container(int depth, bool array)
    {
        const char close = array ? ']' : '}';
        ++p_;
        if constexpr (Build)
            sink_->openContainer(array);
        skipSpace();
        // An empty container closes at once. A comma right before the close, as in [1,], fails
        // because value then meets the bracket.
        if (!at(close)) {
            for (;;) {
                if (!array && !memberKey())
                    return false;
                if (!value(depth + 1))
                    return false;
                skipSpace();
                if (!at(','))
                    break;
                ++p_;
                skipSpace();
            }
            if (!at(close))
                return false;
        }
        ++p_;
        if constexpr (Build)
            sink_->closeContainer();
        return true;
    }

    // A member's key and the colon after it, up to its value.
    bool memberKey()
    {
        std::string_view name;
        // Keys must be strings, so {a:1} fails.
        if (!at('"') || !string(name))
            return false;
        if constexpr (Build)
            sink_->memberKey(name);
        skipSpace();
        if (!at(':'))
            return false;
        ++p_;
        skipSpace();
        return true;
    }

    bool string(std::string_view& out)
    {
        // The view returned in out points into the text, so it is valid only while the text is
        // unchanged.
        char* const start = ++p_;
        // Where the unescaped string ends, once an escape has been met (building only).
        char* kept = nullptr;
        // run marks the first byte not yet moved down, i.e. the start of the plain bytes since the
        // last escape.
        const char* run = p_;
        for (;;) {
            // The checks below expect the scan to stop only at a non-ASCII byte, a quote, a
            // backslash or a control byte.
            p_ += skipPlainJsonBytes(bytes(p_), bytes(end_)) - bytes(p_);
            // An unterminated string refuses the whole text.
            if (p_ == end_)
                return false;
            const auto c = static_cast<unsigned char>(*p_);
            if (c >= 0x80) {
                // A malformed or truncated UTF-8 sequence gives length 0 and refuses the text, so
                // only valid UTF-8 reaches the sink.
                const std::size_t length = utf8SequenceLength(bytes(p_), bytes(end_));
                if (length == 0)
                    return false;
                p_ += length;
                continue;
            }
            if (c != '"' && c != '\\')
                return false; // a control character
            // Flushes the plain run before either the closing quote or an escape is handled.
            keep(kept, run);
            if (c == '"') {
                // Example: for "a\nb", a is kept in place, the newline is written over the
                // backslash, and b is moved down, giving 3 bytes from 4 raw.
                out = std::string_view(start, static_cast<std::size_t>((kept != nullptr ? kept : p_) - start));
                ++p_;
                return true;
            }
            if (!escape(kept))
                return false;
            run = p_;
        }
    }

    // The bytes read since run, moved to the end of the unescaped string.
    void keep(char*& kept, const char* run)
    {
        if constexpr (Build) {
            if (kept == nullptr) {
                kept = p_; // no escape yet: everything read so far is in place
                return;
            }
            // The source and destination may overlap, so memmove is needed.
            const auto length = static_cast<std::size_t>(p_ - run);
            std::memmove(kept, run, length);
            kept += length;
        }
    }

    bool escape(char*& kept)
    {
        // A backslash needs a byte after it.
        if (end_ - p_ < 2)
            return false;
        char32_t codePoint = 0;
        switch (p_[1]) {
        case '"':
        case '\\':
        case '/':
            codePoint = static_cast<char32_t>(p_[1]);
            break;
        case 'b':
            codePoint = '\b';
            break;
        case 'f':
            codePoint = '\f';
            break;
        case 'n':
            codePoint = '\n';
            break;
        case 'r':
            codePoint = '\r';
            break;
        case 't':
            codePoint = '\t';
            break;
        case 'u':
            return unicodeEscape(kept);
        default:
            return false;
        }
        p_ += 2;
        putUtf8(kept, codePoint);
        return true;
    }

    // "\uXXXX", or a surrogate pair of two: a lone surrogate is refused, as the library does.
    bool unicodeEscape(char*& kept)
    {
        // A low surrogate with no high one before it refuses the text.
        const int unit = escapedUnit();
        if (unit < 0 || (unit >= 0xDC00 && unit <= 0xDFFF))
            return false;
        char32_t codePoint = static_cast<char32_t>(unit);
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            const int low = escapedUnit();
            // A high surrogate must be followed at once by a low-surrogate escape; a plain
            // character after it also refuses the text.
            if (low < 0xDC00 || low > 0xDFFF)
                return false;
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + static_cast<char32_t>(low - 0xDC00);
        }
        putUtf8(kept, codePoint);
        return true;
    }

    // The unit of the "\uXXXX" at the reading position, which moves past it; -1 when there is
    // none.
    int escapedUnit()
    {
        // The reading position moves only when all six bytes are present and valid.
        if (end_ - p_ < 6 || p_[0] != '\\' || p_[1] != 'u')
            return -1;
        int unit = 0;
        for (int i = 2; i < 6; ++i) {
            const int digit = hexValue(p_[i]);
            if (digit < 0)
                return -1;
            unit = unit * 16 + digit;
        }
        p_ += 6;
        return unit;
    }

    void putUtf8(char*& kept, char32_t codePoint)
    {
        if constexpr (Build) {
            // UTF-8 in one to four bytes. Example: U+00E9 becomes 0xC3 0xA9.
            if (codePoint < 0x80) {
                *kept++ = static_cast<char>(codePoint);
            } else if (codePoint < 0x800) {
                *kept++ = static_cast<char>(0xC0 | (codePoint >> 6));
                *kept++ = static_cast<char>(0x80 | (codePoint & 0x3F));
            } else if (codePoint < 0x10000) {
                *kept++ = static_cast<char>(0xE0 | (codePoint >> 12));
                *kept++ = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
                *kept++ = static_cast<char>(0x80 | (codePoint & 0x3F));
            } else {
                *kept++ = static_cast<char>(0xF0 | (codePoint >> 18));
                *kept++ = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
                *kept++ = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
                *kept++ = static_cast<char>(0x80 | (codePoint & 0x3F));
            }
        }
    }

    bool digits()
    {
        if (p_ == end_ || !isDigit(*p_))
            return false;
        while (p_ != end_ && isDigit(*p_))
            ++p_;
        return true;
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
    bool number()
    {
        const char* const start = p_;
        const bool negative = at('-');
        if (negative)
            ++p_;
        // A leading zero stands alone. In "01" the number ends after the 0, and the 1 then fails
        // the enclosing container or document.
        if (at('0'))
            ++p_;
        else if (!digits())
            return false;
        bool integral = true;
        // A fraction or an exponent makes the token non-integral, so "1.0" and "1e2" go through
        // strtod.
        if (at('.')) {
            ++p_;
            integral = false;
            if (!digits())
                return false;
        }
        if (at('e') || at('E')) {
            ++p_;
            integral = false;
            if (at('+') || at('-'))
                ++p_;
            if (!digits())
                return false;
        }
        double number = 0;
        // The token runs from the sign to the last digit read.
        if (!numberValue(start, static_cast<std::size_t>(p_ - start), negative, integral, number))
            return false;
        if constexpr (Build)
            sink_->numberValue(number);
        return true;
    }

    char* p_;
    char* const end_;
    JsonValueSink* const sink_;
};

} // namespace

// The check must accept before the building pass starts, so a refused text has neither reached the
// sink nor been rewritten.
bool readJsonText(std::string& text, JsonValueSink& sink)
{
    return Reader<false>(text, nullptr).document() && Reader<true>(text, &sink).document();
}
