#include "PathUtils.h"

#include <filesystem>
#include <system_error>

#include <windows.h>

namespace {

int processArgc = 0;
char** processArgv = nullptr;

std::string moduleFileName()
{
    char buffer[MAX_PATH];
    const DWORD length = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    if (length == 0 || length == MAX_PATH)
        return {};
    return std::string(buffer, length);
}

} // namespace

void setProcessArgs(int argc, char** argv)
{
    processArgc = argc;
    processArgv = argv;
}

std::string getExeStem()
{
    std::string name = moduleFileName();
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
    return std::filesystem::path(moduleFileName()).parent_path().string();
}
