#pragma once
// Text helpers. The engine works in UTF-8; wide strings hold UTF-16 code units and exist only
// at Windows calls that take wide text.
#include <string>
#include <vector>

std::wstring toWide(const std::string& text);
std::string toNarrow(const std::wstring& text);

// Splits at every occurrence of a non-empty delimiter; empty pieces are kept.
std::vector<std::string> split(const std::string& text, const std::string& delimiter);
