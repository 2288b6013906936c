// Processor time of the program while nothing happens: started as a user starts it, with its
// window hidden, it should sleep in its message wait and use no processor time. For contrast,
// the same with the frame loop kept running (realtime, 60 frames per second).
//
// Usage: DISPLAY=:N bench_idle_cpu [seconds]   (an X server without other load; default 10 s)
// Prints per configuration: processor seconds used over the wall seconds measured, as a share.
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <unistd.h>

#include "ChildProcess.h"
#include "TempDir.h"

namespace {

// utime + stime of a process, in seconds.
double processorSeconds(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    // The fields after the command name, which may hold spaces, start past its closing ')'.
    std::istringstream fields(line.substr(line.rfind(')') + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int index = 3; fields >> field; ++index) {
        if (index == 14)
            utime = std::stoull(field);
        if (index == 15) {
            stime = std::stoull(field);
            break;
        }
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void measure(const char* name, const std::string& config, std::chrono::seconds duration)
{
    testsupport::TempDir dir;
    dir.write("config/config.toml", config);
    testsupport::ChildProcess program({MORROWPAD_PROGRAM},
                                      testsupport::ChildOptions{.workingDir = dir.path().string(),
                                                                .env = {{"LANG", "C.UTF-8"}},
                                                                .captureOutput = true});
    if (!program.waitForOutput("[OsMgr] [init] successfully!", std::chrono::seconds(30))) {
        std::printf("%-26s did not start:\n%s\n", name, program.output().c_str());
        return;
    }
    // Let start-up work settle before the window opens.
    std::this_thread::sleep_for(std::chrono::seconds(2));
    const double before = processorSeconds(program.pid());
    std::this_thread::sleep_for(duration);
    const double used = processorSeconds(program.pid()) - before;
    std::printf("%-26s %6.2f s of processor in %3lld s  (%5.2f %%)\n", name, used,
                static_cast<long long>(duration.count()), 100.0 * used / static_cast<double>(duration.count()));
    program.stop();
}

} // namespace

int main(int argc, char** argv)
{
    const std::chrono::seconds duration(argc > 1 ? std::stoi(argv[1]) : 10);
    measure("hidden, waiting", "[app]\ninit_visible = false\n", duration);
    measure("hidden, realtime at 60 fps", "[app]\ninit_visible = false\nrealtime = true\nrealtime_when_hide = true\n"
                                          "fps = 60\n",
            duration);
    return 0;
}
