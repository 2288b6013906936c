#pragma once
// A start that failed is told in full: its whole log is kept in the build tree's
// bench/failed-starts (the program's working folder is removed with its run), and the note on
// the figures says how the program ended, what it never reached and where that log is.
#include <string>

#include "MorrowpadRun.h"

namespace bench {

// Keeps the output of a start that failed in a new file named after the program and the moment;
// "its last log line: ...; its whole log: <path>", the path as from the source tree where the
// build is inside it.
std::string keptLogNote(const std::string& program, const std::string& output);

// Why a Morrowpad that was started did not get ready, with its log kept.
std::string failedStart(MorrowpadRun& run);

} // namespace bench
