// UTF-8/UTF-16 conversion without allocation (CreateFileW uses it inside a signal handler).
#include "win32/unicode.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>

#include "win32/errors.h"

namespace {

// Written in place of each malformed UTF-8 subpart, each unpaired surrogate and each UTF-16 unit
// above 0xFFFF.
constexpr char32_t replacement = 0xFFFD;

// The number of units from the start of text that are ASCII (below 0x80).
template <typename Unit>
std::size_t asciiRunLength(const Unit* text, std::size_t length)
{
    std::size_t run = 0;
    if constexpr (sizeof(Unit) == 1) {
        // Eight bytes at a time: most text is long runs of them.
        constexpr std::uint64_t highBits = 0x8080808080808080ULL;
        // The word loop stops at the first word with a high bit set, or when fewer than eight
        // units remain; the unit loop below then finds the exact end. For example, ten ASCII bytes
        // followed by 0xC3 take one word of eight, then bytes 8 and 9 one at a time, giving 10.
        for (std::uint64_t word = 0; length - run >= sizeof word; run += sizeof word) {
            std::memcpy(&word, text + run, sizeof word);
            if ((word & highBits) != 0)
                break;
        }
    }
    while (run < length && text[run] < 0x80)
        ++run;
    return run;
}

// Decodes UTF-8 into out, replacing each maximal malformed subpart with U+FFFD.
template <typename Output>
void decodeUtf8(const unsigned char* text, std::size_t length, Output& out)
{
    char32_t codePoint = 0;
    int needed = 0;
    unsigned char lower = 0x80;
    unsigned char upper = 0xBF;
    for (std::size_t i = 0; i < length; ++i) {
        const unsigned char byte = text[i];
        if (needed == 0) {
            if (byte <= 0x7F) {
                // The run is at least one because this byte is ASCII. i moves to the run's last
                // byte because the for loop adds one more.
                const std::size_t run = asciiRunLength(text + i, length - i);
                out.putAscii(text + i, run);
                i += run - 1;
            } else if (byte >= 0xC2 && byte <= 0xDF) {
                needed = 1;
                codePoint = byte & 0x1F;
            } else if (byte >= 0xE0 && byte <= 0xEF) {
                // lower and upper narrow only the second byte. After E0 it must be A0..BF, which
                // rules out overlong forms, and after ED it must be 80..9F, which rules out
                // surrogates. F0 and F4 likewise keep four-byte forms between U+10000 and
                // U+10FFFF.
                lower = byte == 0xE0 ? 0xA0 : 0x80;
                upper = byte == 0xED ? 0x9F : 0xBF;
                needed = 2;
                codePoint = byte & 0x0F;
            } else if (byte >= 0xF0 && byte <= 0xF4) {
                lower = byte == 0xF0 ? 0x90 : 0x80;
                upper = byte == 0xF4 ? 0x8F : 0xBF;
                needed = 3;
                codePoint = byte & 0x07;
            } else {
                out.putCodePoint(replacement);
            }
            continue;
        }
        if (byte < lower || byte > upper) {
            // The sequence broke off: replace it and read this byte afresh.
            needed = 0;
            lower = 0x80;
            upper = 0xBF;
            out.putCodePoint(replacement);
            // For example, E2 82 41 gives one U+FFFD for E2 82, then 41 is read again and comes
            // out as 'A'.
            --i;
            continue;
        }
        // From the third byte on, any continuation byte 80..BF is accepted.
        lower = 0x80;
        upper = 0xBF;
        codePoint = (codePoint << 6) | (byte & 0x3F);
        if (--needed == 0)
            out.putCodePoint(codePoint);
    }
    // Input that ends inside a sequence gets one final replacement.
    if (needed != 0)
        out.putCodePoint(replacement);
}

// Decodes UTF-16 code units into out; unpaired surrogates and values beyond 16 bits become
// U+FFFD.
template <typename Output>
void decodeUtf16(const WCHAR* text, std::size_t length, Output& out)
{
    for (std::size_t i = 0; i < length; ++i) {
        const auto unit = static_cast<char32_t>(text[i]);
        if (unit < 0x80) {
            // A run ends at the first unit of 0x80 or above, so surrogates and wider values always
            // come through the branches below.
            const std::size_t run = asciiRunLength(text + i, length - i);
            out.putAscii(text + i, run);
            i += run - 1;
        } else if (unit > 0xFFFF || (unit >= 0xDC00 && unit <= 0xDFFF)) {
            out.putCodePoint(replacement);
        } else if (unit >= 0xD800 && unit <= 0xDBFF) {
            // At the end of the input next is 0, which is not a low surrogate, so a trailing high
            // surrogate becomes U+FFFD.
            const auto next = i + 1 < length ? static_cast<char32_t>(text[i + 1]) : 0;
            if (next >= 0xDC00 && next <= 0xDFFF) {
                // For example, D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600.
                out.putCodePoint(0x10000 + ((unit - 0xD800) << 10) + (next - 0xDC00));
                ++i;
            } else {
                out.putCodePoint(replacement);
            }
        } else {
            out.putCodePoint(unit);
        }
    }
}

// Counts output units, and stores them when there is a buffer: UTF-16 units for WCHAR, UTF-8
// bytes for char.
template <typename Unit>
class Output {
public:
    Output(Unit* buffer, int capacity) : buffer_(buffer), capacity_(capacity) {}

    void putCodePoint(char32_t codePoint)
    {
        if constexpr (sizeof(Unit) == sizeof(WCHAR))
            putUtf16(codePoint);
        else
            putUtf8(codePoint);
    }
    // ASCII is one unit in either form: a run is copied as it is.
    template <typename Source>
    void putAscii(const Source* run, std::size_t count)
    {
        if (buffer_ != nullptr) {
            // room is what is left of the capacity, and min keeps it from going negative. A run
            // that does not fit is dropped whole and marks overflow, and count_ stays unchanged.
            const std::size_t room = static_cast<std::size_t>(capacity_ - std::min(count_, capacity_));
            if (count > room) {
                overflow_ = true;
                return;
            }
            for (std::size_t i = 0; i < count; ++i)
                buffer_[count_ + static_cast<int>(i)] = static_cast<Unit>(run[i]);
        }
        // Without a buffer only the count grows, which gives the size the caller must allocate.
        count_ += static_cast<int>(count);
    }
    // The Windows result: the unit count, or 0 with the last error set.
    int result() const
    {
        // An overflow makes the whole call return 0, even though the units that fit were already
        // written.
        if (overflow_) {
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        return count_;
    }

private:
    void put(char32_t unit)
    {
        if (buffer_ != nullptr) {
            // Once the buffer is full, later units are not stored and count_ stops growing.
            if (count_ >= capacity_) {
                overflow_ = true;
                return;
            }
            buffer_[count_] = static_cast<Unit>(unit);
        }
        ++count_;
    }

    void putUtf16(char32_t codePoint)
    {
        // For example, U+1F600 becomes 0xF600 after the subtraction, then is written as D83D and
        // DE00.
        if (codePoint > 0xFFFF) {
            codePoint -= 0x10000;
            put(0xD800 + (codePoint >> 10));
            put(0xDC00 + (codePoint & 0x3FF));
        } else {
            put(codePoint);
        }
    }

    void putUtf8(char32_t codePoint)
    {
        if (codePoint < 0x80) {
            put(codePoint);
        } else if (codePoint < 0x800) {
            put(0xC0 | (codePoint >> 6));
            put(0x80 | (codePoint & 0x3F));
        } else if (codePoint < 0x10000) {
            put(0xE0 | (codePoint >> 12));
            put(0x80 | ((codePoint >> 6) & 0x3F));
            put(0x80 | (codePoint & 0x3F));
        } else {
            // Both decoders produce nothing above U+10FFFF, so four bytes are always enough.
            put(0xF0 | (codePoint >> 18));
            put(0x80 | ((codePoint >> 12) & 0x3F));
            put(0x80 | ((codePoint >> 6) & 0x3F));
            put(0x80 | (codePoint & 0x3F));
        }
    }

    Unit* buffer_;
    int capacity_;
    int count_ = 0;
    bool overflow_ = false;
};

std::size_t wideLength(const WCHAR* text)
{
    std::size_t length = 0;
    while (text[length] != 0)
        ++length;
    return length;
}

// Checks what both directions share; a count of -1 means "NUL-terminated, NUL included".
bool validArguments(UINT codePage, DWORD flags, const void* input, int inputCount, int outputCount)
{
    // A count of 0 is refused, and -1 is the only negative input count allowed.
    if (codePage != CP_UTF8 || input == nullptr || inputCount == 0 || inputCount < -1 || outputCount < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    if (flags != 0) {
        SetLastError(ERROR_INVALID_FLAGS);
        return false;
    }
    return true;
}

} // namespace

// Narrow strings are taken as UTF-8, the only code page the converters below accept.
UINT GetACP()
{
    return CP_UTF8;
}

int MultiByteToWideChar(UINT codePage, DWORD flags, LPCSTR multiByte, int multiByteCount,
                        LPWSTR wideChar, int wideCharCount)
{
    if (!validArguments(codePage, flags, multiByte, multiByteCount, wideCharCount))
        return 0;
    // With -1 the terminating NUL is converted too, so the result counts it.
    const std::size_t length =
        multiByteCount == -1 ? std::strlen(multiByte) + 1 : static_cast<std::size_t>(multiByteCount);
    // A zero output count means measuring only: the buffer is ignored and the count of units
    // needed is returned.
    Output<WCHAR> out(wideCharCount == 0 ? nullptr : wideChar, wideCharCount);
    decodeUtf8(reinterpret_cast<const unsigned char*>(multiByte), length, out);
    return out.result();
}

int WideCharToMultiByte(UINT codePage, DWORD flags, LPCWSTR wideChar, int wideCharCount,
                        LPSTR multiByte, int multiByteCount, LPCSTR defaultChar, BOOL* usedDefaultChar)
{
    if (!validArguments(codePage, flags, wideChar, wideCharCount, multiByteCount))
        return 0;
    // Any default-character argument is refused, since malformed input is always replaced with
    // U+FFFD.
    if (defaultChar != nullptr || usedDefaultChar != nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const std::size_t length =
        wideCharCount == -1 ? wideLength(wideChar) + 1 : static_cast<std::size_t>(wideCharCount);
    Output<char> out(multiByteCount == 0 ? nullptr : multiByte, multiByteCount);
    decodeUtf16(wideChar, length, out);
    return out.result();
}
