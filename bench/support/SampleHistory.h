#pragma once
// Clipboard-history-like texts (prose, code, links, Chinese, emoji, line breaks, quotes and
// tabs) and data files of the program's shape made of them, the same on every run.
#include <cstddef>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

namespace bench {

class SampleTexts {
public:
    SampleTexts(std::size_t minLength, std::size_t maxLength, unsigned seed = 1234);
    // A text of minLength to maxLength bytes, give or take one fragment.
    std::string next();

private:
    std::mt19937 random_;
    std::uniform_int_distribution<std::size_t> length_;
};

// {"history": {"1": {"text", "ts"}, ...}, "setting": {"startup": false}} with records entries,
// oldest first, and newest after them when it is not empty.
nlohmann::json sampleHistory(int records, SampleTexts& texts, const std::string& newest = {});

// A text of about the given size: many typical clipboard texts one after another, lines and all.
std::string largeText(std::size_t bytes);

} // namespace bench
