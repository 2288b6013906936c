#include "win32/registry.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <pwd.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct RunKey {};
RunKey runKey;

HKEY runKeyHandle()
{
    return reinterpret_cast<HKEY>(&runKey);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

fs::path autostartDirectory()
{
    // The base directory spec ignores relative values.
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    if (configHome && configHome[0] == '/')
        return fs::path(configHome) / "autostart";
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* user = getpwuid(getuid());
        home = user ? user->pw_dir : "/";
    }
    return fs::path(home) / ".config" / "autostart";
}

// A value name becomes a file name: it must stay one plain path component.
bool validValueName(const char* name)
{
    if (!name || !*name)
        return false;
    const std::string_view view(name);
    return view != "." && view != ".." && view.find('/') == std::string_view::npos;
}

fs::path entryPath(const char* valueName)
{
    return autostartDirectory() / (std::string(valueName) + ".desktop");
}

// Escapes of the Desktop Entry "string" type, applied to every value.
std::string escapeString(std::string_view text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

// One Exec argument: always quoted, with the characters that stay special inside quotes
// escaped, and '%' doubled so it is no field code.
std::string quoteExecArgument(std::string_view argument)
{
    std::string out = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out += '\\';
        out += c;
        if (c == '%')
            out += '%';
    }
    out += '"';
    return out;
}

// Path= is the working directory of the program writing the entry: a program keeps its files
// relative to where it runs, which need not be beside the executable.
std::string desktopEntry(const std::string& name, const std::string& program, const std::string& directory)
{
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" + escapeString(name) + "\n"
           "Exec=" + escapeString(quoteExecArgument(program)) + "\n"
           "Path=" + escapeString(directory) + "\n"
           "NoDisplay=true\n"
           "X-GNOME-Autostart-enabled=true\n";
}

LSTATUS statusOf(int error)
{
    return (error == EACCES || error == EPERM || error == EROFS) ? ERROR_ACCESS_DENIED : ERROR_WRITE_FAULT;
}

// Written beside the entry and renamed over it, so a failed write never leaves half an entry.
LSTATUS writeFileAtomically(const fs::path& path, const std::string& content)
{
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    if (error)
        return statusOf(error.value());
    std::string temporary = (path.parent_path() / ".morrowpad-XXXXXX").string();
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return statusOf(errno);
    std::size_t written = 0;
    while (written < content.size()) {
        const ssize_t n = write(fd, content.data() + written, content.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    int writeError = written == content.size() ? 0 : (errno ? errno : EIO);
    // mkstemp makes the file private; an autostart entry is as readable as any other.
    if (!writeError && fchmod(fd, 0644) != 0)
        writeError = errno;
    if (close(fd) != 0 && !writeError)
        writeError = errno;
    if (writeError) {
        unlink(temporary.c_str());
        return statusOf(writeError);
    }
    if (rename(temporary.c_str(), path.c_str()) != 0) {
        const int renameError = errno;
        unlink(temporary.c_str());
        return statusOf(renameError);
    }
    return ERROR_SUCCESS;
}

} // namespace

LSTATUS RegOpenKeyExA(HKEY hKey, LPCSTR lpSubKey, DWORD, REGSAM, HKEY* phkResult)
{
    if (!phkResult)
        return ERROR_INVALID_PARAMETER;
    *phkResult = nullptr;
    if (hKey != HKEY_CURRENT_USER || !lpSubKey
        || !equalsIgnoringCase(lpSubKey, "Software\\Microsoft\\Windows\\CurrentVersion\\Run"))
        return ERROR_FILE_NOT_FOUND;
    *phkResult = runKeyHandle();
    return ERROR_SUCCESS;
}

LSTATUS RegSetValueExA(HKEY hKey, LPCSTR lpValueName, DWORD, DWORD dwType, const BYTE* lpData, DWORD cbData)
{
    if (hKey != runKeyHandle())
        return ERROR_INVALID_HANDLE;
    if (dwType != REG_SZ || !validValueName(lpValueName) || (!lpData && cbData))
        return ERROR_INVALID_PARAMETER;
    // REG_SZ data may or may not carry its terminating NUL within cbData.
    std::string program(reinterpret_cast<const char*>(lpData), cbData);
    program = program.substr(0, program.find('\0'));
    if (program.empty() || program.front() != '/')
        return ERROR_INVALID_PARAMETER;
    std::error_code error;
    const fs::path directory = fs::current_path(error);
    if (error)
        return statusOf(error.value());
    return writeFileAtomically(entryPath(lpValueName), desktopEntry(lpValueName, program, directory.string()));
}

LSTATUS RegDeleteValueA(HKEY hKey, LPCSTR lpValueName)
{
    if (hKey != runKeyHandle())
        return ERROR_INVALID_HANDLE;
    if (!validValueName(lpValueName))
        return ERROR_FILE_NOT_FOUND;
    if (unlink(entryPath(lpValueName).c_str()) == 0)
        return ERROR_SUCCESS;
    return errno == ENOENT ? ERROR_FILE_NOT_FOUND : statusOf(errno);
}

LSTATUS RegCloseKey(HKEY hKey)
{
    const bool predefined = hKey == HKEY_CURRENT_USER || hKey == HKEY_LOCAL_MACHINE || hKey == HKEY_CLASSES_ROOT;
    return hKey == runKeyHandle() || predefined ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}
