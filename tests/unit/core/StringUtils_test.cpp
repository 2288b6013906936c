// toWide/toNarrow: UTF-8 <-> UTF-16 code units; values cut for the log.
#include <string>

#include <gtest/gtest.h>

#include "core/StringUtils.h"

namespace {

// Builds a wide string from raw code unit values, so lone or reversed surrogates such as 0xD800
// can be written, which a literal could not hold.
std::wstring units(std::initializer_list<unsigned> values)
{
    std::wstring text;
    for (unsigned value : values)
        text += static_cast<wchar_t>(value);
    return text;
}

TEST(StringUtils, WideTextIsUtf16CodeUnits)
{
    // The cases cover one-, two-, three- and four-byte sequences. The four-byte one becomes a
    // surrogate pair, and an embedded NUL survives in both directions because the length is kept
    // at 3.
    const std::pair<std::string, std::wstring> cases[] = {
        {"", L""},
        {"abc", L"abc"},
        {"\xC3\xA9", units({0xE9})},
        {"\xE4\xB8\xAD\xE6\x96\x87", units({0x4E2D, 0x6587})},
        {"\xF0\x9F\x98\x80", units({0xD83D, 0xDE00})},
        {std::string("a\0b", 3), units({'a', 0, 'b'})},
    };
    for (const auto& [narrow, wide] : cases) {
        SCOPED_TRACE(narrow);
        EXPECT_EQ(toWide(narrow), wide);
        EXPECT_EQ(toNarrow(wide), narrow);
    }
}

TEST(StringUtils, MalformedInputBecomesReplacementCharacters)
{
    // A stray continuation byte and a sequence cut short each become a single U+FFFD.
    EXPECT_EQ(toWide("a\x80z"), units({'a', 0xFFFD, 'z'}));
    EXPECT_EQ(toWide("\xE2\x82"), units({0xFFFD}));
    // An unpaired high surrogate and a low-before-high pair each turn into EF BF BD, the UTF-8
    // form of U+FFFD.
    EXPECT_EQ(toNarrow(units({'a', 0xD800, 'z'})), "a\xEF\xBF\xBDz");
    EXPECT_EQ(toNarrow(units({0xDE00, 0xD83D})), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

// A server's answer in a log line: short texts whole, long ones cut on a character boundary.
TEST(StringUtils, LoggedValuesAreCutOnACharacterBoundary)
{
    struct Case {
        std::string text;
        std::size_t limit;
        std::string logged;
    };
    // The limit counts bytes. A cut that would fall inside a character moves back to its start, so
    // limit 3 on "ab" plus a three-byte character keeps "ab". The full byte count is then
    // appended.
    const Case cases[] = {
        {"v1.2.3", 6, "v1.2.3"},
        {"v1.2.3!", 6, "v1.2.3... (7 bytes)"},
        {"ab\xE4\xB8\xAD", 3, "ab... (5 bytes)"},
        {"ab\xE4\xB8\xADz", 5, "ab\xE4\xB8\xAD... (6 bytes)"},
        {"\xF0\x9F\x98\x80\xF0\x9F\x98\x80", 6, "\xF0\x9F\x98\x80... (8 bytes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(clipForLog(c.text, c.limit), c.logged);
    }
    const std::string huge(100 * 1024 * 1024, 'x');
    // 100 × 1024 × 1024 gives 104857600 bytes. Without a limit argument, kLoggedValueLimit bytes
    // are kept.
    EXPECT_EQ(clipForLog(huge), std::string(kLoggedValueLimit, 'x') + "... (104857600 bytes)");
}

} // namespace
