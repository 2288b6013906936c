/*
 * Collects name and value pairs describing the machine for the report. Processor model, memory and
 * load come from /proc, the kernel from uname, and the core count from the standard library.
 * Package versions are asked of dpkg-query.
 */
#include "MachineDescription.h"

#include <fstream>
#include <thread>

#include <sys/utsname.h>

#include "ChildProcess.h"

namespace bench {

namespace {

// The value of the first "name : value" line of a /proc file that starts with name.
std::string procValue(const std::string& file, const std::string& name)
{
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        // rfind from position 0 matches only at the start of the line, so this is a prefix test.
        if (line.rfind(name, 0) != 0)
            continue;
        const std::size_t colon = line.find(':');
        const std::size_t start = line.find_first_not_of(" \t", colon + 1);
        // A matching line with nothing after the colon gives an empty string; no matching line at
        // all gives "unknown".
        return start == std::string::npos ? "" : line.substr(start);
    }
    return "unknown";
}

std::string packageVersion(const std::string& package)
{
    std::string version;
    // A failing query or an empty version counts as not installed; otherwise the package name is
    // put before its version.
    if (testsupport::runCommand({"dpkg-query", "-W", "-f=${Version}", package}, &version) != 0 || version.empty())
        return "not installed";
    return package + " " + version;
}

} // namespace

std::vector<std::pair<std::string, std::string>> describeMachine()
{
    utsname names{};
    uname(&names);
    // MemTotal is in KiB, and stod reads the leading number and ignores the unit after it; e.g.
    // 8000000 KiB shows as 7.6 GiB. A missing line gives "unknown", which stod cannot read and
    // throws on.
    const double memoryKiB = std::stod(procValue("/proc/meminfo", "MemTotal"));
    char memory[32];
    std::snprintf(memory, sizeof memory, "%.1f GiB", memoryKiB / 1024 / 1024);
    return {
        {"processor", procValue("/proc/cpuinfo", "model name")},
        {"cores", std::to_string(std::thread::hardware_concurrency())},
        {"memory", memory},
        {"kernel", std::string(names.sysname) + " " + names.release},
        {"X server", packageVersion("xvfb") + " (Xvfb), " + packageVersion("openbox")},
        {"GL", packageVersion("libgl1-mesa-dri") + " (llvmpipe)"},
        {"peer", packageVersion("copyq")},
        {"load average at start", loadAverage()},
    };
}

// Only the first field, the one-minute average, is read; an unreadable file gives 0.
double oneMinuteLoad()
{
    std::ifstream in("/proc/loadavg");
    double load = 0;
    in >> load;
    return load;
}

std::string loadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one, five, fifteen;
    in >> one >> five >> fifteen;
    return one + " / " + five + " / " + fifteen + " (1 / 5 / 15 min)";
}

} // namespace bench
