/*
 * Turns a Morrowpad start that never got ready into a one-line note. failedStart reads how the run
 * ended, then which of its first frame and its ready line it never reached. It hands the program's
 * output to keptLogNote, which writes that output to a new file under the build tree and quotes
 * its last line beside the file's path.
 */
#include "FailedStarts.h"

#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

#include <sys/wait.h>

#include "ResultsFile.h"

namespace bench {

namespace {

namespace fs = std::filesystem;

fs::path logFolder()
{
    return fs::path(MORROWPAD_BINARY_DIR) / "bench" / "failed-starts";
}

// "20261214-153200"
std::string fileTime()
{
    const std::time_t now = std::time(nullptr);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", std::localtime(&now));
    return text;
}

std::string howItEnded(int status)
{
    // Reads a waitpid-style status: a normal exit gives its code, a signal gives its number and
    // name, and anything else is printed raw.
    if (WIFEXITED(status))
        return "exited with status " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status))
        return "was ended by signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    return "ended with wait status " + std::to_string(status);
}

// The last line the program printed, quoted.
std::string lastLine(std::string output)
{
    // Trailing line ends are dropped first, so output "a\nb\n\n" becomes "a\nb" and its last line
    // is "b", not an empty one.
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
        output.pop_back();
    const std::size_t start = output.rfind('\n');
    std::string line = start == std::string::npos ? output : output.substr(start + 1);
    return line.empty() ? "(nothing)" : "`" + line + "`";
}

} // namespace

std::string keptLogNote(const std::string& program, const std::string& output)
{
    fs::create_directories(logFolder());
    // Two failures within a second get a number each.
    fs::path file;
    // The first pass always builds a name without a number. While that file exists, "-2", "-3" and
    // on are appended, and the time is read again on each pass.
    for (int number = 1; file.empty() || fs::exists(file); ++number)
        file = logFolder() / (program + "-" + fileTime() + (number > 1 ? "-" + std::to_string(number) : "") + ".log");
    std::ofstream(file, std::ios::binary) << output;
    const fs::path inSource = file.lexically_relative(MORROWPAD_SOURCE_DIR);
    // lexically_relative gives an empty path, or one starting with "..", when the file is not
    // under the source tree; the absolute path is kept then.
    const fs::path named = (inSource.empty() || *inSource.begin() == "..") ? file : inSource;
    return "its last log line: " + lastLine(output) + "; its whole log: `" + named.string() + "`";
}

std::string failedStart(MorrowpadRun& run)
{
    const std::optional<int> status = run.exitStatus();
    std::string how;
    if (status)
        how = howItEnded(*status) + " after " +
              formatNumber(millisecondsBetween(run.startedAt(), *run.endedAt()), 0) + " ms";
    else
        how = "was still running at the end of its " + std::to_string(run.startTimeout().count()) + " s to start";
    std::string missing = run.firstFrameAt() ? "" : "drawn no frame";
    if (!run.readyAt())
        missing += (missing.empty() ? "" : " and ") + std::string("printed no line that its hotkey was registered");
    return "the program " + how + ", having " + missing + "; " + keptLogNote("morrowpad", run.output());
}

} // namespace bench
