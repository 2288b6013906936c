#include "text/LibraryServices.h"

#include <cstdarg>
#include <cstdio>
#include <fstream>

namespace Rml::LibraryServices {

void Log(LogType type, const char* format, ...)
{
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    const char* prefix = type == LogType::Error ? "[ERROR] " : type == LogType::Warning ? "[WARNING] " : "[INFO] ";
    std::fprintf(stderr, "%s%s\n", prefix, line);
}

bool ReadFile(const String& path, std::vector<byte>& out)
{
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return false;
    out.resize(static_cast<std::size_t>(file.tellg()));
    file.seekg(0);
    file.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return true;
}

} // namespace Rml::LibraryServices
