/*
 * Forwards the text code's log lines to the library log, and its whole-file reads to the active
 * file interface.
 */
#include "text/LibraryServices.h"

#include <cstdarg>
#include <cstdio>

#include "RmlUi/Core/Log.h"
#include "core/CoreState.h"

namespace Rml::LibraryServices {

void Log(LogType type, const char* format, ...)
{
    char line[1024];
    va_list args;
    va_start(args, format);
    // Longer messages are cut to 1023 characters and still end with a terminator.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    const Rml::Log::Type library_type = type == LogType::Error     ? Rml::Log::LT_ERROR
                                        : type == LogType::Warning ? Rml::Log::LT_WARNING
                                                                   : Rml::Log::LT_INFO;
    // The message goes through "%s", so a percent sign in it is not read as a format a second
    // time.
    Rml::Log::Message(library_type, "%s", line);
}

bool ReadFile(const String& path, std::vector<byte>& out)
{
    String data;
    if (!ActiveFileInterface().LoadFile(path, data))
        return false;
    out.assign(data.begin(), data.end());
    return true;
}

} // namespace Rml::LibraryServices
