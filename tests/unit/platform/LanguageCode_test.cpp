// Locale names to the scripts' language numbers, directly and from the POSIX locale the way
// the system language is read.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <windows.h>

#include "core/StringUtils.h"
#include "platform/LanguageCode.h"

namespace {

// The cases show that the match is case sensitive ("EN-GB" gives 0 but "en-GB" gives 1). Dash and
// underscore both separate the parts, and a bare language such as "en" or "no" is enough. Chinese
// goes by script or region, so "zh-Hans-SG" and "zh-SG" give 0. Unknown or empty names also give
// 0.
TEST(LanguageCode, LocaleNamesInTableOrder)
{
    const std::pair<const char*, int> cases[] = {
        {"zh-CN", 2},  {"zh-Hans-SG", 0}, {"zh_Hans_CN", 2}, {"zh-SG", 0},  {"zh-MO", 0},  {"zh-TW", 3},
        {"zh-HK", 3},  {"zh_Hant_MO", 3}, {"en-GB", 1},      {"en", 1},     {"EN-GB", 0},  {"ja-JP", 4},
        {"ko-KR", 5},  {"fr-CA", 6},      {"de-DE", 7},      {"es-MX", 8},  {"ru-RU", 9},  {"pt-BR", 10},
        {"it-IT", 11}, {"ar-SA", 12},     {"hi-IN", 13},     {"id-ID", 14}, {"th-TH", 15}, {"vi-VN", 16},
        {"tr-TR", 17}, {"pl-PL", 18},     {"nl-NL", 19},     {"sv-SE", 20}, {"fil-PH", 32}, {"fi-FI", 21},
        {"cs-CZ", 22}, {"hu-HU", 23},     {"el-GR", 24},     {"uk-UA", 25}, {"ro-RO", 26}, {"he-IL", 27},
        {"no", 28},    {"nb-NO", 28},     {"da-DK", 29},     {"sk-SK", 30}, {"ms-MY", 31}, {"tl-PH", 32},
        {"", 0},       {"e", 0},          {"sr-RS", 0},      {"xx-en", 0},
    };
    for (const auto& [name, code] : cases)
        EXPECT_EQ(languageCodeFromLocaleName(name), code) << name;
}

// The test relies on GetUserDefaultLocaleName following LANG. The cases show that an encoding or
// "@" suffix does not change the result, and that the C locale gives 0.
TEST(LanguageCode, FromThePosixLocale)
{
    const std::pair<const char*, int> cases[] = {
        {"zh_CN.UTF-8", 2}, {"zh_TW", 3}, {"en_GB", 1}, {"fil_PH", 32}, {"nb_NO", 28}, {"C", 0}, {"C.UTF-8", 0},
        {"de_DE@euro", 7},
    };
    // In POSIX lookup, LC_ALL and LC_MESSAGES take precedence over LANG, so they are cleared
    // first.
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    for (const auto& [lang, code] : cases) {
        setenv("LANG", lang, 1);
        WCHAR buffer[LOCALE_NAME_MAX_LENGTH] = {};
        // A failed lookup leaves the name empty, and an empty name maps to 0.
        const std::string name = GetUserDefaultLocaleName(buffer, LOCALE_NAME_MAX_LENGTH) ? toNarrow(buffer) : "";
        EXPECT_EQ(languageCodeFromLocaleName(name), code) << lang;
    }
}

} // namespace
