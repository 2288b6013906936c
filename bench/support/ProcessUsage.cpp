/*
 * Finds a process and its live descendants through /proc and adds up what they use. processTree
 * scans every numeric /proc entry, maps each parent pid to its children, then walks outward from
 * the root. The other functions each take that list and read per-process or per-thread files. All
 * figures are snapshots: a process that exits between the scan and the read is skipped or adds
 * nothing.
 */
#include "ProcessUsage.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <unistd.h>

namespace bench {

namespace {

namespace fs = std::filesystem;

// Fields of /proc/<pid>/stat after the command name, which may hold spaces and ends at the
// last ')': field 3 (state) comes first.
std::vector<std::string> statFields(const fs::path& statFile)
{
    std::ifstream stat(statFile);
    std::string line;
    std::getline(stat, line);
    // The command name may itself contain ')', so the last one marks its end.
    const std::size_t end = line.rfind(')');
    std::vector<std::string> fields;
    if (end == std::string::npos)
        return fields;
    // Skips the ") " that separates the name from the state field.
    std::istringstream rest(line.substr(end + 2));
    for (std::string field; rest >> field;)
        fields.push_back(field);
    return fields;
}

// A "Name:   value kB" line of a status file, as a number; 0 when missing.
double statusValue(const fs::path& statusFile, const std::string& name)
{
    std::ifstream status(statusFile);
    for (std::string line; std::getline(status, line);)
        if (line.rfind(name + ":", 0) == 0)
            return std::stod(line.substr(name.size() + 1));
    return 0;
}

} // namespace

std::vector<pid_t> processTree(pid_t root)
{
    std::multimap<pid_t, pid_t> children;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        // Leaves out entries such as "self" and "meminfo" that are not process ids.
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const std::vector<std::string> fields = statFields(entry.path() / "stat");
        // fields[1] is the parent pid, so each child is filed under its parent.
        if (fields.size() > 1)
            children.emplace(std::stoi(fields[1]), std::stoi(name));
    }
    std::vector<pid_t> tree;
    // A root that has already exited gives an empty tree.
    if (fs::exists("/proc/" + std::to_string(root)))
        tree.push_back(root);
    // The tree grows while it is walked, so an index is used rather than iterators that push_back
    // could invalidate; each pid's children are appended after all earlier ones.
    for (std::size_t i = 0; i < tree.size(); ++i) {
        const auto [first, last] = children.equal_range(tree[i]);
        for (auto child = first; child != last; ++child)
            tree.push_back(child->second);
    }
    return tree;
}

ProcessUsage processTreeUsage(pid_t root)
{
    // Clock ticks per second, the unit of utime and stime.
    const double ticks = static_cast<double>(sysconf(_SC_CLK_TCK));
    ProcessUsage usage;
    for (const pid_t pid : processTree(root)) {
        const fs::path dir = "/proc/" + std::to_string(pid);
        const std::vector<std::string> fields = statFields(dir / "stat");
        // utime and stime sit at indices 11 and 12, so at least 13 fields are needed.
        if (fields.size() < 13)
            continue;
        // utime and stime are fields 14 and 15.
        usage.processorSeconds += (std::stod(fields[11]) + std::stod(fields[12])) / ticks;
        // The status values are in kB; dividing by 1024 gives MiB.
        usage.residentMiB += statusValue(dir / "status", "VmRSS") / 1024;
        usage.peakResidentMiB += statusValue(dir / "status", "VmHWM") / 1024;
        std::error_code error;
        // The error_code overload keeps a process that vanished from throwing; its threads then
        // add nothing.
        for (const auto& task : fs::directory_iterator(dir / "task", error))
            usage.wakeUps += statusValue(task.path() / "status", "voluntary_ctxt_switches");
        ++usage.processes;
    }
    return usage;
}

double threadRunSeconds(pid_t root)
{
    double nanoseconds = 0;
    for (const pid_t pid : processTree(root)) {
        std::error_code error;
        for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
            std::ifstream schedstat(task.path() / "schedstat");
            double running = 0;
            // The first schedstat number is the thread's time on a processor in nanoseconds; a
            // missing file adds nothing.
            if (schedstat >> running)
                nanoseconds += running;
        }
    }
    return nanoseconds / 1e9;
}

// The dri driver, libLLVM that it compiles shaders with, and the GL dispatch libraries.
const std::vector<std::string> glDriverFiles = {"/dri/", "libLLVM", "libGL", "libEGL", "libglapi", "libgbm"};

double glDriverResidentMiB(pid_t root)
{
    double kib = 0;
    for (const pid_t pid : processTree(root)) {
        std::ifstream smaps("/proc/" + std::to_string(pid) + "/smaps");
        bool driver = false;
        for (std::string line; std::getline(smaps, line);) {
            // A mapping's header starts with its address range; its fields follow on lines of
            // their own ("Rss:    1234 kB").
            const std::size_t dash = line.find('-');
            // Only a mapping header starts with hex digits up to its first '-'. A field line such
            // as "Rss:" fails this, because its first non-hex character comes before any dash.
            // Each header resets the flag, so Rss counts only for the mapping it belongs to.
            if (dash != std::string::npos && dash > 0 && line.find_first_not_of("0123456789abcdef") == dash) {
                driver = false;
                for (const std::string& file : glDriverFiles)
                    driver = driver || line.find(file) != std::string::npos;
            } else if (driver && line.rfind("Rss:", 0) == 0) {
                // Skips "Rss:"; stod then reads the kB figure and stops at " kB".
                kib += std::stod(line.substr(4));
            }
        }
    }
    return kib / 1024;
}

std::string processName(pid_t pid)
{
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    // getline drops the trailing newline; a missing file leaves the name empty.
    std::getline(comm, name);
    return name;
}

} // namespace bench
