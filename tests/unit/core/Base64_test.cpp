// base64: the standard vectors and the decoder's strict errors.
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "core/Base64.h"

namespace {

TEST(Base64, StandardVectorsBothWays)
{
    // The first six inputs end with 1, 2 or 0 bytes left over, giving two '=', one '=' or no
    // padding.
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},         {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {"script/Env.lua", "c2NyaXB0L0Vudi5sdWE="},
    };
    // Each pair is checked in both directions, so encoding and decoding must agree.
    for (const auto& [bytes, text] : vectors) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(base64_encode(bytes), text);
        EXPECT_EQ(base64_decode(text), bytes);
    }
}

TEST(Base64, EveryByteValueRoundTrips)
{
    std::string bytes;
    for (int value = 0; value < 256; ++value)
        bytes += static_cast<char>(value);
    const std::string text = base64_encode(bytes);
    // Each started group of 3 bytes becomes 4 characters: 256 bytes make (256 + 2) / 3 = 86
    // groups, which is 344 characters.
    EXPECT_EQ(text.size(), 4 * ((bytes.size() + 2) / 3));
    EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    EXPECT_EQ(base64_decode(text), bytes);
}

// The exact what() text is compared, so these messages are part of the decoder's contract. "QUJD
// QUJD" has 9 characters and reports the size error, so the length is checked before any
// character. "QUJ\n" has 4 characters, so its newline is rejected as a character. Padding followed
// by more data is also rejected as a character.
TEST(Base64, MalformedTextThrowsItsReason)
{
    const std::string size = "Invalid base64 encoded data - Size not divisible by 4";
    const std::string padding = "Invalid base64 encoded data - Found more than 2 padding signs";
    const std::string character = "Invalid base64 encoded data - Invalid character";
    const std::pair<std::string, std::string> cases[] = {
        {"QQ=", size},       {"QUJDRA", size},  {"Q===", padding},     {"====", padding},
        {"QQ=A", character}, {"Q=QA", character}, {"QQ==QUJD", character}, {"QU*D", character},
        {"QUJ\n", character}, {"QUJD QUJD", size},
    };
    for (const auto& [text, reason] : cases) {
        SCOPED_TRACE(text);
        try {
            base64_decode(text);
            // Reached only when decoding did not throw.
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            EXPECT_EQ(error.what(), reason);
        }
    }
}

// One '=' drops one byte from the last group and "==" drops two.
TEST(Base64, PaddingShortensTheLastGroup)
{
    EXPECT_EQ(base64_decode("QQ=="), "A");
    EXPECT_EQ(base64_decode("QUI="), "AB");
    EXPECT_EQ(base64_decode("QUJD"), "ABC");
}

} // namespace
