#include "glibsupport/SessionBus.h"

#include <cstdlib>
#include <string>

#include <sys/stat.h>

namespace glibsupport {

// Mirrors GLib's own lookup up to (not including) its autolaunch step.
bool sessionBusConfigured()
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address)
        return true;
    const char* runtimeDir = std::getenv("XDG_RUNTIME_DIR");
    if (!runtimeDir || !*runtimeDir)
        return false;
    struct stat info {};
    const std::string socket = std::string(runtimeDir) + "/bus";
    return stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

} // namespace glibsupport
