// Morrowpad as users feel it, side by side with a peer clipboard program (CopyQ) under one
// private X server (Xvfb with openbox) and session bus: start-up, hotkey to the list's first
// frame, memory over many shows, redraws, copy to durable record, paste, idle cost and memory.
// Writes the results file.
//
// Usage: bench_desktop [--quick] [--engine file] [--baseline program name] [results file]
//   --quick     fewer and shorter runs, to try the harness (the file says so)
//   --engine    what the engine benchmarks printed in the same run, copied into the file
//   --baseline  an older build's program, started beside today's for the start-up and memory
//               figures, and the name of its column (its revision)
//   default file: bench/results.md in the source tree
#include <cstdio>
#include <ctime>

#include "DBusSession.h"
#include "DesktopBench.h"
#include "MachineDescription.h"
#include "Method.h"
#include "XServer.h"

namespace {

using namespace bench;

std::string utcNow()
{
    const std::time_t now = std::time(nullptr);
    char text[64];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
    return text;
}

} // namespace

int main(int argc, char** argv)
{
    Plan plan;
    Run run;
    std::string baselineProgram;
    std::filesystem::path file = std::filesystem::path(MORROWPAD_SOURCE_DIR) / "bench" / "results.md";
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--quick") {
            plan = quickPlan();
        } else if (argument == "--engine" && i + 1 < argc) {
            run.engineOutput = testsupport::readFile(argv[++i]);
        } else if (argument == "--baseline" && i + 2 < argc) {
            baselineProgram = argv[++i];
            run.baselineName = std::string("Morrowpad ") + argv[++i];
        } else {
            file = argument;
        }
    }
    setenv("MORROWPAD_BINARY_DIR", MORROWPAD_BINARY_DIR, 1);

    run.machine = describeMachine();
    run.peerName = peerName();
    run.date = utcNow();
    run.quick = plan.quick;
    run.method = method(plan, !baselineProgram.empty());
    const Clock::time_point start = Clock::now();

    testsupport::XServer xserver({.windowManager = true});
    testsupport::DBusSession bus;
    std::vector<Figure> figures = DesktopBench(plan, baselineProgram).run();

    run.minutes = millisecondsBetween(start, Clock::now()) / 60'000;
    run.loadAtEnd = loadAverage();
    writeResults(file, run, figures);
    std::printf("%s written\n", file.c_str());
    return 0;
}
