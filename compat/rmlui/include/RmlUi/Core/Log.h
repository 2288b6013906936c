#pragma once
// The library's own log: printf-style messages handed to SystemInterface::LogMessage.
#include "Types.h"

namespace Rml {

class Log {
public:
    enum Type { LT_ALWAYS = 0, LT_ERROR = 1, LT_ASSERT = 2, LT_WARNING = 3, LT_INFO = 4, LT_DEBUG = 5, LT_MAX };

    // Keeps at most 1022 characters of the formatted text.
    static void Message(Type type, const char* format, ...) __attribute__((format(printf, 2, 3)));
};

} // namespace Rml
