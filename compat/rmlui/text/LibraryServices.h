#pragma once
// The two services the text and SVG code take from the rest of the UI library: whole-file reads
// and the library log. Kept behind these functions so both follow the library's file interface
// and log without the callers knowing how.
#include <vector>

#include <RmlUi/Core/Types.h>

namespace Rml::LibraryServices {

enum class LogType { Error, Warning, Info };

// Formats printf-style and hands the line to the library log.
[[gnu::format(printf, 2, 3)]] void Log(LogType type, const char* format, ...);

// The whole file; false when it cannot be opened.
bool ReadFile(const String& path, std::vector<byte>& out);

} // namespace Rml::LibraryServices
