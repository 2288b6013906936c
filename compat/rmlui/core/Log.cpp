#include "RmlUi/Core/Log.h"

#include <cstdarg>
#include <cstdio>

#include "RmlUi/Core/SystemInterface.h"
#include "core/CoreState.h"

namespace Rml {

void Log::Message(Type type, const char* format, ...)
{
    // 1022 characters at most, as the host's log lines expect.
    char buffer[1023];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, sizeof buffer, format, arguments);
    va_end(arguments);
    ActiveSystemInterface().LogMessage(type, buffer);
}

} // namespace Rml
