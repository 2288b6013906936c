// The in-place JSON reader on its own: the texts it knows it reads itself, handing each string
// and key on from where it stands in the text (so a large history is never copied), and the
// texts it leaves to the library reach no sink and stay as they were. That its values are the
// library's is LuaJsonBridge_test's to show.
#include "scripting/JsonTextReader.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Counts the values and notes every string or key that did not come from inside the text.
class Recorder final : public JsonValueSink {
public:
    explicit Recorder(const std::string& text) : begin_(text.data()), end_(text.data() + text.size()) {}

    void nullValue() override { ++values; }
    void booleanValue(bool) override { ++values; }
    void numberValue(double) override { ++values; }
    void stringValue(std::string_view value) override { note(value); }
    void memberKey(std::string_view name) override { note(name); }
    void openContainer(bool) override { ++values; }
    void closeContainer() override {}

    int values = 0;
    std::vector<std::string> copied;

private:
    void note(std::string_view text)
    {
        ++values;
        if (!text.empty() && (text.data() < begin_ || text.data() + text.size() > end_))
            copied.emplace_back(text);
    }

    const char* begin_;
    const char* end_;
};

TEST(JsonTextReader, TakesTheTextsItKnowsAndHandsStringsOnFromWhereTheyStand)
{
    const std::string texts[] = {
        R"({"history": {"1": {"text": "first", "ts": 1700000000.5}, "2": {"text": "caf\u00e9\n\"quoted\"", "ts": 2}},)"
        R"( "setting": {"startup": true}})",
        R"({"history": null})",
        R"([1, null, -0.25e3, "a\\b\/c\ud83c\udf48", {"k\u0065y": [[], {}]}, false])",
        "\"" + std::string(100000, 'x') + "\\n\"",
        " \r\n\t{ \"crlf\" : [ 1 ,\r\n 2 ] } \n",
    };
    for (const std::string& original : texts) {
        std::string text = original;
        Recorder sink(text);
        EXPECT_TRUE(readJsonText(text, sink)) << original.substr(0, 80);
        EXPECT_GT(sink.values, 0) << original.substr(0, 80);
        EXPECT_EQ(sink.copied, std::vector<std::string>{}) << original.substr(0, 80);
    }
}

TEST(JsonTextReader, WhatItLeavesToTheLibraryReachesNoSinkAndStaysAsItWas)
{
    std::string deep(300, '[');
    deep += std::string(300, ']');
    const std::string texts[] = {
        "", "{", "[1,]", "\"\\x\"", "\xEF\xBB\xBF{}", deep, "[1" + std::string(70, '0') + "]", "1e400",
    };
    for (const std::string& original : texts) {
        std::string text = original;
        Recorder sink(text);
        EXPECT_FALSE(readJsonText(text, sink)) << original.substr(0, 80);
        EXPECT_EQ(sink.values, 0) << original.substr(0, 80);
        EXPECT_EQ(text, original);
    }
}

} // namespace
