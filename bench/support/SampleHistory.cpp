/*
 * Produces repeatable sample texts by joining fixed fragments chosen with a seeded mt19937.
 * sampleHistory and largeText both draw their texts from SampleTexts. With one standard library,
 * the same seed gives the same sequence.
 */
#include "SampleHistory.h"

#include <vector>

namespace bench {

namespace {

const std::vector<std::string> fragments = {
    "The quick brown fox jumps over the lazy dog. ",
    "https://example.com/search?q=clipboard+history&page=2 ",
    "    for (int i = 0; i < count; ++i) { total += values[i]; }\n",
    "\xE5\xBA\x8A\xE5\x89\x8D\xE6\x98\x8E\xE6\x9C\x88\xE5\x85\x89\xEF\xBC\x8C",
    "\xE2\x9C\xA8 \xF0\x9F\x8D\x88 ",
    "Meeting moved to Thursday 14:30, room 4.12 \xE2\x80\x94 bring the \"draft\" notes.\n",
    "SELECT id, name FROM users WHERE created_at > '2024-01-01';\t",
};

} // namespace

SampleTexts::SampleTexts(std::size_t minLength, std::size_t maxLength, unsigned seed)
    : random_(seed), length_(minLength, maxLength)
{
}

std::string SampleTexts::next()
{
    std::uniform_int_distribution<std::size_t> pick(0, fragments.size() - 1);
    // The loop stops once the target is reached, so it overshoots by less than one fragment; a
    // target of 0 gives an empty text.
    const std::size_t target = length_(random_);
    std::string text;
    while (text.size() < target)
        text += fragments[pick(random_)];
    return text;
}

nlohmann::json sampleHistory(int records, SampleTexts& texts, const std::string& newest)
{
    nlohmann::json history = nlohmann::json::object();
    // A fixed start and step give increasing timestamps for the keys "1" to records.
    double ts = 1'700'000'000.0;
    for (int i = 1; i <= records; ++i) {
        ts += 12.345678;
        history[std::to_string(i)] = {{"text", texts.next()}, {"ts", ts}};
    }
    if (!newest.empty())
        history[std::to_string(records + 1)] = {{"text", newest}, {"ts", ts + 12.345678}};
    return {{"history", history}, {"setting", {{"startup", false}}}};
}

std::string largeText(std::size_t bytes)
{
    // The fixed seed gives the same text on every call; the result passes bytes by less than one
    // text and its newline.
    SampleTexts texts(200, 400, 99);
    std::string text;
    while (text.size() < bytes)
        text += texts.next() + "\n";
    return text;
}

} // namespace bench
