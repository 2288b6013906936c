#pragma once
// What a running program costs the machine, read from /proc: processor time, wake-ups and
// resident memory, summed over the process and every process it started (a program that does
// its clipboard work in a helper process pays for that helper too).
#include <string>
#include <vector>

#include <sys/types.h>

namespace bench {

struct ProcessUsage {
    double processorSeconds = 0;   // user + system time of the live processes
    double wakeUps = 0;            // voluntary context switches of all their threads
    double residentMiB = 0;        // VmRSS
    double peakResidentMiB = 0;    // VmHWM: each process's own peak, added up
    int processes = 0;
};

// The process and its descendants that are alive now.
std::vector<pid_t> processTree(pid_t root);
ProcessUsage processTreeUsage(pid_t root);
// The time the live threads of the tree have run on a processor, in nanoseconds from the
// scheduler's own accounting: finer than processorSeconds (clock ticks), for short spans.
double threadRunSeconds(pid_t root);
// The command name of a live process; empty when it has gone.
std::string processName(pid_t pid);
// The resident part of the tree's mappings of the GL driver's files (glDriverFiles), from
// /proc/<pid>/smaps: what a software GL stack adds to a program that draws with it.
double glDriverResidentMiB(pid_t root);
// Parts of the paths that name the GL driver's files, as the results describe them.
extern const std::vector<std::string> glDriverFiles;

} // namespace bench
