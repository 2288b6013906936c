/*
 * Checks that JsonFileWriter, given a nlohmann::json value and a sink for string chunks, produces
 * exactly the bytes of the library's own dump with four-space indent, non-ASCII text left as is
 * and invalid UTF-8 replaced. The writer's chunks are concatenated, so only the final bytes are
 * compared, plus a count of sink calls. Three tests cover a fixed case for each value kind, one
 * large document that must arrive in several chunks, and 2000 random trees from a fixed seed.
 */
#include "services/JsonFileWriter.h"

#include <cmath>
#include <limits>
#include <random>

#include <gtest/gtest.h>

using nlohmann::json;

namespace {

std::string libraryDump(const json& value)
{
    // Indent of 4 with spaces; ensure_ascii false lets valid UTF-8 through unescaped;
    // error_handler replace puts U+FFFD in place of invalid bytes instead of throwing.
    return value.dump(4, ' ', false, json::error_handler_t::replace);
}

// The counter is optional and is bumped once per sink call; with null, nothing is counted.
std::string writerDump(const json& value, size_t* chunks = nullptr)
{
    std::string text;
    JsonFileWriter([&](std::string_view chunk) {
        text.append(chunk);
        if (chunks)
            ++*chunks;
    }).write(value);
    return text;
}

TEST(JsonFileWriterTest, SameBytesAsTheLibraryForEveryKindOfValue)
{
    // Forty levels, each an array holding the previous level and a one-key object, so the
    // indentation reaches depth 80.
    json deep = "leaf";
    for (int i = 0; i < 40; ++i)
        deep = json::array({deep, json::object({{"k", i}})});
    // The cases include int64 min and uint64 max for both integer kinds, 1e15 and 1e16 on either
    // side of the library's switch to exponent form, NaN and infinity, which the library writes as
    // null, and binary values with and without a subtype.
    const std::vector<json> cases = {
        nullptr, true, false, 0, -1, 42, std::numeric_limits<std::int64_t>::min(),
        std::numeric_limits<std::uint64_t>::max(), 0.0, -0.0, 0.5, 1700000000.123456, 1e300, -2.5e-7, 1e15, 1e16,
        123456789012345678.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
        "", "plain", "quote\" backslash\\ slash/ del\x7F", "\b\f\n\r\t\x01\x1F end",
        "caf\xC3\xA9 \xE5\xBA\x8A \xF0\x9F\x8D\x88 \xEF\xBB\xBF", "0123456789abcdef0123456789\"abcdef\n",
        "bad \xFF tail", "cut \xE5\xBA", "overlong \xC0\xAF", "surrogate \xED\xA0\x80", "too big \xF4\x90\x80\x80",
        "lone \x80 continuation", std::string("nul\0inside", 10), json::object(), json::array(),
        json::object({{"b", 1}, {"a", json::object({{"x", json::array()}})}}),
        json::object({{"key \"q\"\n", "v"}, {"\xE5\xBA\x8A", {1, 2}}, {"k\xFF", nullptr}}),
        json::array({json::array(), json::object(), json::array({json::array({1})})}),
        json::binary({1, 2, 3}), json::object({{"bin", json::binary({0xFF}, 7)}}), deep,
    };
    for (const auto& value : cases)
        EXPECT_EQ(writerDump(value), libraryDump(value)) << libraryDump(value);
}

TEST(JsonFileWriterTest, LargeValuesArriveInChunksAndWhole)
{
    json history;
    for (int i = 1; i <= 3000; ++i)
        history["history"][std::to_string(i)] = {{"text", std::string(700, 'a' + i % 26) + "\n\xE2\x9C\xA8\""},
                                                 {"ts", 1.7e9 + i * 0.25}};
    // 3 << 20 is 3,145,728 bytes of a single string.
    history["huge"] = std::string(3 << 20, 'z');
    history["huge and broken"] = std::string(200000, 'y') + "\xFF\"";
    // Longer than a chunk holds escaped, with characters and escapes across every slice edge.
    std::string mixed;
    while (mixed.size() < 600000)
        mixed += "\xE5\xBA\x8A\"ab\n\xF0\x9F\x8D\x88";
    history["huge and mixed"] = mixed;
    size_t chunks = 0;
    EXPECT_EQ(writerDump(history, &chunks), libraryDump(history));
    // More than three calls shows the text is handed over in pieces, not as one string.
    EXPECT_GT(chunks, 3u);
}

// Random trees of random bytes: strings where escapes, multi-byte characters and broken
// sequences fall at every position of the eight-byte steps.
TEST(JsonFileWriterTest, RandomValuesMatchTheLibrary)
{
    // A fixed seed makes every run build the same 2000 trees.
    std::mt19937 random(7);
    // Bytes are picked one at a time, so the pieces of the multi-byte characters mostly land in
    // broken orders, which exercises the replacement path as well as valid text.
    const std::string alphabet = std::string("ab \"\\\n\x01\x7F/") + "\xC3\xA9\xE5\xBA\x8A\xF0\x9F\x8D\x88\xFF\x80\xED";
    const auto randomString = [&] {
        std::string text;
        const size_t length = random() % 40;
        for (size_t i = 0; i < length; ++i)
            text += alphabet[random() % alphabet.size()];
        return text;
    };
    std::function<json(int)> randomValue = [&](int depth) -> json {
        // Below depth 3 all six kinds are possible; deeper only strings, integers, doubles and
        // booleans, which bounds the nesting.
        switch (depth > 3 ? random() % 4 : random() % 6) {
        case 0:
            return randomString();
        case 1:
            // random() yields 0 to 2^32 - 1, so this spans -2,000,000,000 to 2,294,967,295, past
            // the int32 range at the top.
            return static_cast<std::int64_t>(random()) - 2'000'000'000;
        case 2:
            // Scaling by 2^-40 to 2^39 gives both small fractions and large doubles with many
            // digits.
            return std::ldexp(static_cast<double>(random()), static_cast<int>(random() % 80) - 40);
        case 3:
            return random() % 2 == 0;
        case 4: {
            json array = json::array();
            for (size_t i = random() % 5; i > 0; --i)
                array.push_back(randomValue(depth + 1));
            return array;
        }
        default: {
            json object = json::object();
            for (size_t i = random() % 5; i > 0; --i)
                object[randomString()] = randomValue(depth + 1);
            return object;
        }
        }
    };
    for (int i = 0; i < 2000; ++i) {
        const json value = randomValue(0);
        ASSERT_EQ(writerDump(value), libraryDump(value)) << "value " << i;
    }
}

} // namespace
