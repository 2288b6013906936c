// MultiByteToWideChar / WideCharToMultiByte with CP_UTF8: sizes, buffers, malformed input.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <windows.h>

namespace {

std::vector<unsigned> toUnits(const std::string& utf8)
{
    // The first call passes a null buffer and size 0, so it only returns how many UTF-16 units are
    // needed; the string is then sized to exactly that and the second call must fill it
    // completely. The input length is given explicitly, so no terminator is counted or stored.
    const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), length), length);
    // Each unit is widened to unsigned so that failing comparisons print numbers rather than wide
    // characters.
    return std::vector<unsigned>(wide.begin(), wide.end());
}

std::string toUtf8(const std::vector<unsigned>& units)
{
    // Converting each unsigned value to wchar_t keeps a value such as 0x1F600 only where wchar_t
    // is wider than 16 bits; the check of {0x1F600} relies on that.
    const std::wstring wide(units.begin(), units.end());
    const int size = static_cast<int>(wide.size());
    // The same two-pass pattern as toUnits: size query with a null buffer, then a conversion into
    // a string of exactly that length.
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, narrow.data(), length, nullptr, nullptr), length);
    return narrow;
}

// A byte that can never start or continue a sequence becomes one U+FFFD by itself, while a valid
// lead followed by a valid but cut-short tail becomes one U+FFFD for the whole part. For example
// "\xE2\x82z" gives {bad, 'z'}, but in "\xF4\x90\x80\x80" the 0x90 is out of range after 0xF4, so
// all four bytes are replaced separately.
TEST(Utf8ToUtf16, MalformedSequencesBecomeOneReplacementEachMaximalPart)
{
    // U+FFFD, the Unicode replacement character.
    constexpr unsigned bad = 0xFFFD;
    const std::pair<std::string, std::vector<unsigned>> cases[] = {
        {"\x7F", {0x7F}},
        {"\xC2\x80", {0x80}},
        {"\xEF\xBF\xBF", {0xFFFF}},
        {"\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}},
        {"a\x80z", {'a', bad, 'z'}},
        {"\xC3", {bad}},
        {"\xE2\x82", {bad}},
        {"\xE2\x82z", {bad, 'z'}},
        {"\xC0\xAF", {bad, bad}},              // overlong
        {"\xE0\x80\xAF", {bad, bad, bad}},     // overlong
        {"\xED\xA0\x80", {bad, bad, bad}},     // encoded surrogate
        {"\xF4\x90\x80\x80", {bad, bad, bad, bad}}, // beyond U+10FFFF
        {"\xFF\xFE", {bad, bad}},
    };
    for (const auto& [utf8, units] : cases) {
        // PrintToString escapes the bytes, so a failing case shows which input it was.
        SCOPED_TRACE(testing::PrintToString(utf8));
        EXPECT_EQ(toUnits(utf8), units);
    }
}

// A valid pair becomes one four-byte sequence, and each unpaired surrogate becomes one
// replacement. In {0xD83D, 0xD83D, 0xDE00}, only the first high surrogate is unpaired; the second
// one still pairs with the low surrogate that follows.
TEST(Utf16ToUtf8, UnpairedSurrogatesAndWideValuesBecomeReplacements)
{
    // The UTF-8 encoding of U+FFFD.
    const std::string bad = "\xEF\xBF\xBD";
    EXPECT_EQ(toUtf8({0xD83D, 0xDE00}), "\xF0\x9F\x98\x80");
    EXPECT_EQ(toUtf8({0xD83D}), bad);
    EXPECT_EQ(toUtf8({0xDE00, 'a'}), bad + "a");
    EXPECT_EQ(toUtf8({0xD83D, 0xD83D, 0xDE00}), bad + "\xF0\x9F\x98\x80");
    EXPECT_EQ(toUtf8({0x1F600}), bad);
}

// ASCII is taken a run at a time: runs of every length up to past two words, between other
// characters and malformed bytes, convert as each character alone does.
TEST(Conversion, AsciiRunsOfAnyLengthBetweenOtherCharacters)
{
    constexpr unsigned bad = 0xFFFD;
    // For every n from 0 to 17, each of the three ASCII runs has n bytes and sits before, between
    // or after a two-byte character and a stray continuation byte.
    for (std::size_t n = 0; n <= 17; ++n) {
        SCOPED_TRACE(n);
        const std::string utf8 = std::string(n, 'a') + "\xC3\xA9" + std::string(n, 'b') + "\x80" + std::string(n, 'c');
        std::vector<unsigned> units(n, 'a');
        units.push_back(0xE9);
        units.insert(units.end(), n, 'b');
        units.push_back(bad);
        units.insert(units.end(), n, 'c');
        EXPECT_EQ(toUnits(utf8), units);
        // The replacement sits at index n + 1 + n. For example, with n = 2 the units are "aa",
        // then é at 2, "bb" at 3 and 4, and the replacement at 5. Swapping in a lone low surrogate
        // there checks the reverse direction, which must yield EF BF BD at the same place.
        units[2 * n + 1] = 0xDE00;
        EXPECT_EQ(toUtf8(units), std::string(n, 'a') + "\xC3\xA9" + std::string(n, 'b') + "\xEF\xBF\xBD" + std::string(n, 'c'));
    }

    const std::string run(40, 'x');
    WCHAR wide[41];
    // With length -1 the terminator is converted too, so 40 characters need 41 units and the last
    // one is the NUL.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, run.c_str(), -1, wide, 41), 41);
    EXPECT_EQ(std::wstring(wide, wide + 40), std::wstring(40, L'x'));
    EXPECT_EQ(wide[40], L'\0');
    // Cleared first, so the error check that follows can only see what this failing call set.
    SetLastError(0);
    // One unit short: the call fails with 0 and writes the buffer-size error, even though the text
    // itself is plain ASCII.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, run.c_str(), -1, wide, 40), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    char narrow[41];
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, wide, -1, narrow, 41, nullptr, nullptr), 41);
    EXPECT_EQ(std::string(narrow), run);
    SetLastError(0);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, wide, -1, narrow, 40, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
}

TEST(Conversion, BuffersCountsAndArguments)
{
    WCHAR wide[8];
    SetLastError(0);
    // With -1 the count includes the terminator: "abc" gives 4 units and wide[3] is the NUL.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", -1, wide, 8), 4);
    EXPECT_EQ(wide[3], L'\0');
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", 3, wide, 2), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    // A zero-length input is an error rather than a successful empty conversion.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 0, "abc", 0, wide, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // Code page 1252 is refused with ERROR_INVALID_PARAMETER.
    EXPECT_EQ(MultiByteToWideChar(1252, 0, "abc", 3, wide, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // A nonzero flag value with CP_UTF8 is refused with ERROR_INVALID_FLAGS.
    EXPECT_EQ(MultiByteToWideChar(CP_UTF8, 8, "abc", 3, wide, 8), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_FLAGS));

    char narrow[8];
    const WCHAR text[] = {0xE9, 0};
    // U+00E9 takes two UTF-8 bytes, and the terminator adds one, so the answer is 3.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr), 3);
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, -1, narrow, 2, nullptr, nullptr), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    BOOL usedDefault = FALSE;
    // Passing a default character and a usedDefault pointer with CP_UTF8 fails with
    // ERROR_INVALID_PARAMETER.
    EXPECT_EQ(WideCharToMultiByte(CP_UTF8, 0, text, 1, narrow, 8, "?", &usedDefault), 0);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
}

} // namespace
