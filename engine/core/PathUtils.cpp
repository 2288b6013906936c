#include "PathUtils.h"

#include <filesystem>
#include <system_error>

#include <windows.h>

namespace {

int processArgc = 0;
char** processArgv = nullptr;

} // namespace

std::string getModuleFilePath()
{
    // MAX_PATH is the other system's limit: an install path here may be longer, and a truncated
    // one names no file. A result that fills the buffer was cut: try again with more room.
    std::string buffer(MAX_PATH, '\0');
    for (;;) {
        const DWORD size = static_cast<DWORD>(buffer.size());
        const DWORD length = GetModuleFileNameA(nullptr, buffer.data(), size);
        if (length == 0)
            return {};
        if (length < size) {
            buffer.resize(length);
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

void setProcessArgs(int argc, char** argv)
{
    processArgc = argc;
    processArgv = argv;
}

std::string getExeStem()
{
    std::string name = getModuleFilePath();
    const std::size_t slash = name.find_last_of("\\/");
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

std::string getExeDir()
{
    std::error_code error;
    if (processArgc > 0 && processArgv != nullptr && processArgv[0] != nullptr) {
        const std::filesystem::path resolved = std::filesystem::canonical(processArgv[0], error);
        if (!error)
            return resolved.parent_path().string();
    }
    return std::filesystem::path(getModuleFilePath()).parent_path().string();
}
