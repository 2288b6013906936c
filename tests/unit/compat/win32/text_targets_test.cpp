// The Latin-1 text served as STRING: what UTF-8 becomes, and what becomes '?'.
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "text_targets.h"

namespace {

using win32::selection::latin1ToUtf8;
using win32::selection::utf8ToLatin1;

TEST(Utf8ToLatin1, EachInvalidByteBecomesAQuestionMark)
{
    const std::pair<std::string, std::string> cases[] = {
        {"A", "A"},
        {"caf\xC3\xA9", "caf\xE9"},
        {"\xC3\xBF", "\xFF"},
        {"\xE4\xB8\xAD", "?"},           // outside Latin-1: one per character
        {"\xF0\x9F\x98\x80", "?"},
        {"\x80", "?"},
        {"\xC3", "?"},
        {"\xC3z", "?z"},
        {"\xE4\xB8", "??"},
        {"\xFF", "?"},
        {"\xC0\x80" "A", "??A"},          // overlong NUL
        {"\xC1\xBF", "??"},              // overlong U+007F
        {"\xE0\x83\xA9", "???"},         // overlong U+00E9
        {"\xF0\x80\x83\xA9", "????"},    // overlong U+00E9
        {"\xE0\x9F\xBF", "???"},         // overlong U+07FF
        {"\xF0\x8F\xBF\xBF", "????"},    // overlong U+FFFF
        {"\xED\xA0\x80", "???"},         // encoded surrogate
        {"\xED\xBF\xBF", "???"},
        {"\xF4\x90\x80\x80", "????"},    // beyond U+10FFFF
        {"\xF7\xBF\xBF\xBF", "????"},
        {"\xEF\xBF\xBF" "\xF4\x8F\xBF\xBF", "??"}, // the last of each length stay characters
    };
    for (const auto& [utf8, latin1] : cases) {
        SCOPED_TRACE(testing::PrintToString(utf8));
        EXPECT_EQ(utf8ToLatin1(utf8), latin1);
    }
}

TEST(Utf8ToLatin1, EveryLatin1ByteComesBackFromItsUtf8)
{
    std::string all;
    for (int c = 0; c < 256; ++c)
        all.push_back(static_cast<char>(c));
    const std::string utf8 = latin1ToUtf8(all);
    EXPECT_EQ(utf8.size(), 128u + 2 * 128u);
    EXPECT_EQ(utf8ToLatin1(utf8), all);
}

} // namespace
