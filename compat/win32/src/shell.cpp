/*
 * Handles ShellExecuteA only for the runas operation on a file without parameters, and runs that
 * file through pkexec once pkexec is found on PATH. onPath searches PATH for an executable file,
 * spawnDetached starts the program without a shell, and result wraps the outcome code as the
 * returned HINSTANCE.
 */
#include "win32/shell.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Returned as the HINSTANCE of a successful call: any value above 32 means success.
constexpr ULONG_PTR kLaunched = 42;

// Empty PATH entries are skipped, and with PATH unset /usr/bin:/bin is searched. For example,
// "/a::/b" tries /a/pkexec, skips the empty entry, then tries /b/pkexec.
bool onPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    std::string directories = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= directories.size()) {
        const std::size_t end = std::min(directories.find(':', start), directories.size());
        const std::string candidate = directories.substr(start, end - start) + "/" + program;
        if (end > start && access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

// Starts argv without a shell and reaps it whenever it ends, so no zombie is left behind.
bool spawnDetached(std::vector<std::string> argv)
{
    std::vector<char*> args;
    for (auto& argument : argv)
        args.push_back(argument.data());
    args.push_back(nullptr);
    pid_t pid = 0;
    // The pointers in args point into argv's strings, which stay alive until this function
    // returns.
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return false;
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return true;
}

HINSTANCE result(ULONG_PTR code)
{
    return reinterpret_cast<HINSTANCE>(code);
}

} // namespace

HINSTANCE ShellExecuteA(HWND, LPCSTR lpOperation, LPCSTR lpFile, LPCSTR lpParameters, LPCSTR, INT)
{
    if (!lpOperation || std::strcmp(lpOperation, "runas") != 0 || !lpFile || !*lpFile
        || (lpParameters && *lpParameters))
        return result(SE_ERR_NOASSOC);
    if (!onPath("pkexec"))
        return result(SE_ERR_ACCESSDENIED);
    return result(spawnDetached({"pkexec", lpFile}) ? kLaunched : SE_ERR_ACCESSDENIED);
}
