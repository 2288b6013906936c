#pragma once
// The scripts' LanguageType number for a locale name such as "zh-CN" or "en-GB"; 0 (UNKNOWN)
// when no language matches. Case-sensitive.
#include <cstdint>
#include <string>

std::int32_t languageCodeFromLocaleName(const std::string& name);
