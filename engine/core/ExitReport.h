#pragma once
// How a run ends for the user: the exit status, and one plain line on standard error when the
// start failed or was refused, or when a file's latest content could not be saved. The log has
// the details; the line says what happened and what to do. Main thread only.
#include <set>
#include <string>

#include "Singleton.h"

class ExitReport : public Singleton<ExitReport> {
public:
    // The start stops for a reason the user has to see to (status 1). The first reason counts:
    // later failures of the same start follow from it.
    void startFailed(const std::string& line);
    // The start stops because the program runs already (status 0).
    void alreadyRunning();
    // Whether the latest content meant for path is in the file: a failed save is made good by a
    // later one that works.
    void noteSave(const std::string& path, bool saved);

    struct Outcome {
        int status = 0;
        std::string line; // empty: nothing to tell
    };
    // How the run ends; started tells whether the start stages succeeded. A start that failed
    // without a reason given gets a line too.
    Outcome outcome(bool started) const;
    // Prints the outcome's line, prefixed with the program's name, after all the log wrote.
    static void tell(const Outcome& outcome);

private:
    std::string startLine;
    bool refusedAsSecond = false;
    std::set<std::string> unsaved;
};
