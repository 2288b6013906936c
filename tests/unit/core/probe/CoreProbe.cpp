// core_probe: parts of the engine core run as a process of their own.
//   core_probe guard <script configuration as JSON>  prints "alone" (and holds the guard until
//                                                     killed) or "another"
//   core_probe crash <segv|abort|fpe|trap|bus>        installs the crash filter, logs "ready"
//                                                     (to a log file too) and crashes
//   core_probe paths                                  prints the stem, the directory and the path
//   core_probe log                                    logs "probe line" with the file sink and
//                                                     prints the file's path
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

#include "core/BaseLogger.h"
#include "core/CrashMgr_Win32.h"
#include "core/GuardMgr.h"
#include "core/PathUtils.h"
#include "core/SignalSafeLog.h"

namespace {

int guard(const char* configuration)
{
    GuardMgr guardMgr;
    guardMgr.createMutex(nlohmann::json::parse(configuration));
    const bool another = guardMgr.isAnotherInstanceRunning();
    std::printf("%s\n", another ? "another" : "alone");
    std::fflush(stdout);
    if (another) {
        guardMgr.shutdown();
        return 0;
    }
    for (;;)
        pause();
}

volatile int one = 1;
volatile int zero = 0;
int* volatile nowhere = nullptr;

// The faults are wanted: a sanitizer build must let them reach the crash handler.
__attribute__((no_sanitize("undefined"))) int crash(const char* kind)
{
    CrashMgr_Win32::instance()->before_init();
    BaseLogger fileLogger("engine", "debug");
    fileLogger.init(true);
    SignalSafeLog::attachFile(fileLogger.file_path());
    fileLogger.info("ready");
    if (std::strcmp(kind, "segv") == 0)
        *nowhere = 1;
    else if (std::strcmp(kind, "abort") == 0)
        std::abort();
    else if (std::strcmp(kind, "fpe") == 0)
        return one / zero;
    else if (std::strcmp(kind, "trap") == 0)
        __builtin_trap();
    else if (std::strcmp(kind, "bus") == 0)
        std::raise(SIGBUS);
    return 3;
}

int log()
{
    BaseLogger logger("probe", "debug");
    logger.init(true);
    logger.info("probe line");
    std::printf("file=%s\n", logger.file_path().c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    setProcessArgs(argc, argv);
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "guard" && argc == 3)
        return guard(argv[2]);
    if (command == "crash" && argc == 3)
        return crash(argv[2]);
    if (command == "log")
        return log();
    if (command == "paths") {
        std::printf("stem=%s\ndir=%s\nexe=%s\n", getExeStem().c_str(), getExeDir().c_str(),
                    getModuleFilePath().c_str());
        return 0;
    }
    return 2;
}
