#pragma once
// Text helpers. The engine works in UTF-8; wide strings hold UTF-16 code units and exist only
// at Windows calls that take wide text.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

std::wstring toWide(const std::string& text);
std::string toNarrow(const std::wstring& text);

// Splits at every occurrence of a non-empty delimiter; empty pieces are kept.
std::vector<std::string> split(const std::string& text, const std::string& delimiter);

// How much of a value that came from outside (a server's answer) a log line shows.
inline constexpr std::size_t kLoggedValueLimit = 300;

// The text itself when it fits the limit; else its start, cut before a UTF-8 character that
// would not fit, followed by "... (<size> bytes)".
std::string clipForLog(std::string_view text, std::size_t limit = kLoggedValueLimit);
