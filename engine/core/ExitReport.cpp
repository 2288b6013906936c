/*
 * Collects, while the program runs, the reasons a run can end badly, and turns them into one
 * status and one line at exit. outcome checks a refused start first, then a failed start, then
 * unsaved files.
 */
#include "ExitReport.h"

#include <cstdio>

#include "PathUtils.h"

namespace {

constexpr int failedStatus = 1;

std::string listOf(const std::set<std::string>& paths)
{
    std::string list;
    // The set is sorted, so {"b.sav", "a.sav"} gives "a.sav, b.sav".
    for (const std::string& path : paths)
        list += (list.empty() ? "" : ", ") + path;
    return list;
}

} // namespace

void ExitReport::startFailed(const std::string& line)
{
    if (startLine.empty())
        startLine = line;
}

void ExitReport::alreadyRunning()
{
    refusedAsSecond = true;
}

void ExitReport::noteSave(const std::string& path, bool saved)
{
    if (saved)
        unsaved.erase(path);
    else
        unsaved.insert(path);
}

ExitReport::Outcome ExitReport::outcome(bool started) const
{
    if (!started && refusedAsSecond)
        return {0, "already running for this user: this start ends and leaves the running one alone."};
    if (!started)
        return {failedStatus, startLine.empty() ? "did not start; the log above says why." : startLine};
    if (!unsaved.empty())
        return {failedStatus, "quit without saving " + listOf(unsaved)
                                  + ": what changed since the last save that worked is lost. The log above says why."};
    return {};
}

void ExitReport::tell(const Outcome& outcome)
{
    if (outcome.line.empty())
        return;
    // Flushing stdout first keeps earlier standard-output text ahead of this line, which reads,
    // for example, "game: did not start; ...".
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", getExeStem().c_str(), outcome.line.c_str());
}
