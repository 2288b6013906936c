#include "platform/LanguageCode.h"

#include <array>

namespace {

enum class Test { Prefix, Anywhere };

struct LanguageProbe {
    const char* probe;
    Test test;
    std::int32_t code;
};

// First match wins: "fil" must come before "fi", the script probes before the bare "zh" codes.
constexpr std::array<LanguageProbe, 37> kProbes{{
    {"zh-CN", Test::Prefix, 2},   {"zh_Hans", Test::Anywhere, 2}, {"zh-TW", Test::Prefix, 3},
    {"zh-HK", Test::Prefix, 3},   {"zh_Hant", Test::Anywhere, 3}, {"en", Test::Prefix, 1},
    {"ja", Test::Prefix, 4},      {"ko", Test::Prefix, 5},        {"fr", Test::Prefix, 6},
    {"de", Test::Prefix, 7},      {"es", Test::Prefix, 8},        {"ru", Test::Prefix, 9},
    {"pt", Test::Prefix, 10},     {"it", Test::Prefix, 11},       {"ar", Test::Prefix, 12},
    {"hi", Test::Prefix, 13},     {"id", Test::Prefix, 14},       {"th", Test::Prefix, 15},
    {"vi", Test::Prefix, 16},     {"tr", Test::Prefix, 17},       {"pl", Test::Prefix, 18},
    {"nl", Test::Prefix, 19},     {"sv", Test::Prefix, 20},       {"fil", Test::Prefix, 32},
    {"fi", Test::Prefix, 21},     {"cs", Test::Prefix, 22},       {"hu", Test::Prefix, 23},
    {"el", Test::Prefix, 24},     {"uk", Test::Prefix, 25},       {"ro", Test::Prefix, 26},
    {"he", Test::Prefix, 27},     {"no", Test::Prefix, 28},       {"nb", Test::Prefix, 28},
    {"da", Test::Prefix, 29},     {"sk", Test::Prefix, 30},       {"ms", Test::Prefix, 31},
    {"tl", Test::Prefix, 32},
}};

bool matches(const std::string& name, const LanguageProbe& probe)
{
    const std::size_t found = name.find(probe.probe);
    return probe.test == Test::Prefix ? found == 0 : found != std::string::npos;
}

} // namespace

std::int32_t languageCodeFromLocaleName(const std::string& name)
{
    for (const LanguageProbe& probe : kProbes)
        if (matches(name, probe))
            return probe.code;
    return 0;
}
