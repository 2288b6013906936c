// Morrowpad as users feel it, side by side with a peer clipboard program (CopyQ) under one
// private X server (Xvfb with openbox) and session bus: start-up, hotkey to the list's first
// frame, memory over many shows and many copies, redraws, copies until saved, the fill after
// start, very large texts, paste, idle cost and memory. Writes the results file.
//
// Usage: bench_desktop [--quick] [--only steps] [--engine file] [--baseline program name] [results file]
//   --quick     fewer and shorter runs, to try the harness (the file says so)
//   --only      the steps to take, by name, separated by commas (the rest are left out; the
//               names are listed when one is unknown); the default file is then
//               bench/results-partial.md in the build tree, so that the full results stay as they are
//   --engine    what the engine benchmarks printed in the same run, copied into the file
//   --baseline  an older build's program, started beside today's for the start-up and memory
//               figures, and the name of its column (its revision)
//   default file: bench/results.md in the source tree
#include <cstdio>
#include <ctime>
#include <sstream>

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

// The step names of a comma-separated list; an unknown one ends the harness with the known ones.
std::set<std::string> stepsNamed(const std::string& list)
{
    std::set<std::string> names;
    std::istringstream stream(list);
    for (std::string name; std::getline(stream, name, ',');) {
        bool known = false;
        for (const DesktopBench::Step& step : DesktopBench::steps())
            known = known || name == step.name;
        if (!known) {
            std::fprintf(stderr, "unknown step %s; the steps are:", name.c_str());
            for (const DesktopBench::Step& step : DesktopBench::steps())
                std::fprintf(stderr, " %s", step.name);
            std::fprintf(stderr, "\n");
            std::exit(2);
        }
        names.insert(name);
    }
    return names;
}

} // namespace

int main(int argc, char** argv)
{
    Plan plan;
    std::set<std::string> only;
    Run run;
    std::string baselineProgram;
    std::filesystem::path file;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--quick") {
            plan = quickPlan();
        } else if (argument == "--only" && i + 1 < argc) {
            only = stepsNamed(argv[++i]);
        } else if (argument == "--engine" && i + 1 < argc) {
            run.engineOutput = testsupport::readFile(argv[++i]);
        } else if (argument == "--baseline" && i + 2 < argc) {
            baselineProgram = argv[++i];
            run.baselineName = std::string("Morrowpad ") + argv[++i];
        } else {
            file = argument;
        }
    }
    plan.only = only;
    if (file.empty())
        file = only.empty() ? std::filesystem::path(MORROWPAD_SOURCE_DIR) / "bench" / "results.md"
                            : std::filesystem::path(MORROWPAD_BINARY_DIR) / "bench" / "results-partial.md";
    setenv("MORROWPAD_BINARY_DIR", MORROWPAD_BINARY_DIR, 1);

    run.machine = describeMachine();
    run.peerName = peerName();
    run.date = utcNow();
    run.quick = plan.quick;
    run.method = method(plan, !baselineProgram.empty());
    const Clock::time_point start = Clock::now();

    testsupport::XServer xserver({.windowManager = true});
    testsupport::DBusSession bus;
    DesktopBench desktop(plan, baselineProgram);
    std::vector<Figure> figures = desktop.run();

    run.minutes = millisecondsBetween(start, Clock::now()) / 60'000;
    run.loadAtEnd = loadAverage();
    run.highestLoad = desktop.highestLoad();
    writeResults(file, run, figures);
    std::printf("%s written\n", file.c_str());
    return 0;
}
