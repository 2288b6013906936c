/*
 * Builds the method section of the results file, the text that tells a reader how each figure was
 * taken. Each helper in the anonymous namespace returns one or more Markdown bullet paragraphs,
 * and method() joins them in a fixed order: set-up, start-up, hotkey and redraw, copies, fill,
 * large texts, then paste and idle. Only the counts come from the Plan, formatted through number()
 * and counted(). The GL driver file names come from glDriverFiles and the INCR piece size from
 * ClipboardOwner::incrementalFrom. Everything else is fixed prose, which has to be kept in step
 * with what the harness and the peer's set-up actually do.
 */
#include "Method.h"

#include "ClipboardOwner.h"
#include "ProcessUsage.h"
#include "ResultsFile.h"

namespace bench {

namespace {

// Joins glDriverFiles into one phrase, each name in backticks and separated by ", ". For example,
// {"a.so", "b.so"} gives "`a.so`, `b.so`", and an empty list gives an empty string.
std::string glFiles()
{
    std::string text;
    // Whether the text is still empty decides the separator, so only the first name is written
    // without a leading comma.
    for (const std::string& file : glDriverFiles)
        text += (text.empty() ? "`" : ", `") + file + "`";
    return text;
}

// Formats a count as a whole number with no decimals through formatNumber, so every figure in the
// prose is written the same way.
std::string number(int value)
{
    return formatNumber(value, 0);
}

// "1 round", "3 rounds"
std::string counted(int value, const std::string& thing)
{
    // Adds the "s" for every value other than exactly 1, so 0 gives "0 rounds" and 1 gives "1
    // round".
    return number(value) + " " + thing + (value == 1 ? "" : "s");
}

// Fixed text that uses no Plan values. The peer's settings it names (save_delay_ms_on_item_added=0
// and the Super+` command running `copyq: showAt()`) match what PeerRun writes into copyq.conf and
// copyq-commands.ini. The quoted `[List] filled` line matches the fill line that MorrowpadLog
// parses. A change on either side needs the same change here.
std::string setUp()
{
    return "- Both programs run one after the other under one Xvfb (1920x1080x24) managed by openbox, with a private "
           "session bus, each in a fresh folder: Morrowpad in a new working folder (its `data/history.mdb` written "
           "beforehand where a history is wanted), the peer with HOME and the XDG folders in a new folder.\n"
           "- The peer is set to keep up to 10,000 items (its largest setting; it refuses 100,000) and to save its "
           "history on every copy (`save_delay_ms_on_item_added=0`; by default it saves 5 minutes after a copy), "
           "so that both save every copy at once. It is given, as a user gives it in its command dialog, one "
           "command with the global shortcut Super+` that runs `copyq: showAt()` (its main window under the mouse "
           "pointer). Everything else is its default; its plugins package is not installed. Its histories are made "
           "once through its own client (`copyq add`) and the file it saved is copied into each later run.\n"
           "- Histories hold typical clipboard texts of 20 to 200 bytes (prose, code, links, Chinese, emoji, line "
           "breaks, quotes, tabs), the same texts for both programs; each copy is a new such text.\n"
           "- Morrowpad makes the top entries of its list before its first frame and the others after it is "
           "ready, a batch per frame, and prints `[List] filled <n> entries in <ms> ms` when the last is made. "
           "Every figure below other than the start-up's is taken from a Morrowpad whose list is whole (where "
           "its history has records): the harness waits for that line (read from the program's output as it comes). A build that prints no "
           "such line is taken as whole once its processor time (the scheduler's count over all its threads) "
           "has grown by less than a tenth of a core over a second, and another second has passed without the "
           "line; the rows that need the line then say \"fill end not logged\".\n";
}

// The start-up and memory-after-start paragraphs, with the GL driver file list spliced into the
// middle of the memory sentence.
std::string startUp(bool withBaseline)
{
    std::string text =
        "- Start-up: from just before the process is created to the first change of its window's contents (the "
        "DAMAGE extension reports each buffer swap), to ready, and to the whole list made. Morrowpad is ready at "
        "the line the panel prints once the hotkey is registered (the clipboard handler is registered in the same "
        "call right after it); its list is whole at its line at the fill's end (above), which comes after ready "
        "(with an empty history, where it prints none, at its ready: there is nothing to make). "
        "The peer shows no window at start; it is ready when its own log (debug level, only in these runs) shows "
        "both its history tab loaded and its clipboard monitor (a process of its own, which the server runs as a "
        "command of its client protocol, so the server takes commands by then) running its script; each start "
        "is then checked with a command of its client. The log's times have milliseconds. Its \"whole list\" is "
        "its history tab loaded (from its own log; it starts without a window).\n";
    // The older build's note goes between the start-up paragraph and the memory paragraph, so it
    // sits beside the start-up rows it explains.
    if (withBaseline)
        text += "- The older build makes every entry of its list before it registers its hotkey, so its whole list "
                "is made by its ready: its row \"whole list made\" is its ready, later than the list by the few "
                "milliseconds the registration takes.\n";
    return text +
           "- Memory after start: VmRSS and VmHWM (peak) added up over the program and every process it started, "
           "in the same start-up runs, read 2 s after the whole list is made (Morrowpad with its list shown, as it "
           "starts; the older build and the peer 2 s after ready, the peer without a window). Outside the GL "
           "driver: the same less the resident pages of the mappings (from `/proc/<pid>/smaps`) of files whose "
           "path holds " + glFiles() + ". The peer maps the GL driver only once one of its commands has a global "
           "shortcut (as here); without one its total is about its figure outside the GL driver's mappings. Per "
           "record: the difference of the medians with 10,000 records and with none, over 10,000.\n";
}

// Hotkey, memory-over-shows and redraw paragraphs. They take showRounds, showsPerRound,
// memoryShows and redrawMoves from the plan. For example, showRounds 3 and showsPerRound 20 give
// "3 rounds of 20".
std::string list(const Plan& plan)
{
    return "- Hotkey: the harness presses Super+` through XTest and waits for the first frame drawn into the "
           "program's list window after the press; between two presses Escape hides the list again (0.5 s after "
           "each step). The parts: the press to the MapNotify of the window, and that to the first frame. The "
           "presses come in " + counted(plan.showRounds, "round") + " of " + number(plan.showsPerRound) +
           " per program and history; each round starts each program anew with each history in turn (empty, "
           "1,000, 10,000 records), so that a change of the machine's load falls on every history alike. "
           "Morrowpad has drawn its list once at its start; the peer is shown once with its shortcut and hidden "
           "before the timed presses, so that both windows have been drawn once. A goal drawn from another "
           "figure takes that figure's median.\n"
           "- Memory over shows: with 1,000 records, the list is shown with Super+` and hidden with Escape " +
           number(plan.memoryShows) + " times (0.1 s after each step); the resident memory is read 2 s after the "
           "first show's frame and 2 s after the last's, with the list shown.\n"
           "- Redraw: with 100 short records, and with the same and one 300 KB text (lines of typical texts) on "
           "top, the list is shown (Morrowpad as it starts, the peer with its shortcut); the harness moves the "
           "pointer back and forth " + number(plan.redrawMoves) + " times between two points over the list's first "
           "entries through XTest and waits for each frame; the figure is the time the program's threads (all its "
           "processes) ran on a processor over the moves (the scheduler's own count, "
           "`/proc/<pid>/task/*/schedstat`), per frame drawn.\n";
}

// Copy, growth and hidden-list memory paragraphs. The starting size in the growth paragraph is
// worked out as grownTo - growthCopies. For example, grownTo 10,000 with growthCopies 500 gives
// "starts with 9,500 records". The last history size is 1,000 plus hiddenCopies.
std::string copies(const Plan& plan)
{
    // Integer division, so an odd count rounds down: hiddenCopies 101 reads "after 50 copies".
    // This is the midpoint where the second memory reading is described as taken.
    const std::string half = number(plan.hiddenCopies / 2);
    // The INCR threshold is turned into whole MiB by truncating division. For example, 3,145,728
    // bytes gives 3, and anything under 1 MiB would print 0. The quoted `[JsonDb]` line must stay
    // identical to the save line that MorrowpadLog counts.
    return "- Copies: the harness itself takes CLIPBOARD (as another program does) and answers the program's "
           "request at once from a thread of its own (texts over " +
           number(static_cast<int>(ClipboardOwner::incrementalFrom / (1024 * 1024))) + " MiB in pieces of that "
           "size, INCR, each as soon as the program has taken the one before). "
           "\"The history file replaced\" ends when inotify reports the history file renamed into place with the "
           "copy in it. \"The save durable\" ends when Morrowpad's output brings the line its store prints after "
           "the rename and the fsync of the file's folder that makes the rename durable (`[JsonDb] Successfully "
           "save json to file: data/history.mdb`; the harness reads the output as it comes and counts these lines, "
           "one per save). The peer syncs its new file (fdatasync) before its rename and does not sync the folder "
           "after it (seen with strace): its last step is the rename. Each copy is a new text; copies are 0.5 s "
           "apart; the list is hidden.\n"
           "- Growth: each program starts with " + number(plan.grownTo - plan.growthCopies) + " records and gets " +
           number(plan.growthCopies) + " copies back to back (each once the one before is saved: durable for "
           "Morrowpad, renamed for the peer); then its memory is read. Both rewrite the whole history on every "
           "copy, so all the copies one by one from an empty history would take about half an hour (Morrowpad) "
           "and an hour (the peer) here.\n"
           "- Memory over copies with the list hidden: each program starts with 1,000 records and its list "
           "hidden (the peer starts without a window) and gets " + number(plan.hiddenCopies) + " short copies back "
           "to back, each once the one before is saved as above; the resident memory (VmRSS over its processes) "
           "is read 2 s after the start, after " + half + " copies and after all, each time 2 s after the last "
           "copy. The history grows by as many records (from 1,000 to " + number(1'000 + plan.hiddenCopies) +
           "), so part of the growth is the records themselves (about 0.3 KB of text each). Per copy: the "
           "growth over the second half, which tells whether it levels off.\n";
}

// The fill paragraph uses fillStarts for both the starts with nothing pressed and the starts with
// letters pressed, so the two kinds are always described as equal in number. The 300 ms and the
// logged stall it mentions correspond to the "keyboard hook stalled for" lines that MorrowpadLog
// collects.
std::string fill(const Plan& plan)
{
    return "- The fill after start: Morrowpad starts with 10,000 and with 100,000 records, " +
           counted(plan.fillStarts, "time") + " each with nothing pressed and " + counted(plan.fillStarts, "time") +
           " each with letters pressed. The fill's duration is the one its line gives, from the starts with "
           "nothing pressed; \"ready to the fill's end\" is the harness's own, from the ready line to the fill's "
           "line as it read them. In the other starts a small X client (the test suite's key recorder) holds the "
           "focus; the list is up at start with its keyboard hook on, which asks the program's main thread about "
           "every key and passes the key on when the answer says so, or after 300 ms without one (then keys go "
           "on unasked until the main thread answers again, and the program logs how long that stall lasted). "
           "From just before the process is created, through its first frame and ready, to the fill's line, the "
           "harness presses a letter (which the list does not take) through XTest about every 50 ms, from a "
           "thread of its own, each once the one before and its release have arrived; each letter is timed from "
           "its press to its arrival at the focused client. That time is the hook's hold of the key (plus the "
           "server's delivery, well under a millisecond here); letters pressed before the process was created "
           "are left out. The rows give the longest hold of each start, when its letter was pressed (from ready, "
           "and in the note from the process start beside that start's first frame and ready), the longest of "
           "the letters pressed after ready (the fill alone), and every letter. A hold of about 300 ms or more "
           "is a key the hook let go on unanswered. From a build that prints no line at the fill's end, the letters go on for as long as the "
           "starts with nothing pressed took from ready to going quiet (the letters' own work keeps the program "
           "from going quiet), and the rows say so.\n";
}

// The 50 MB copy and 200 MB start paragraphs. Only largeCopies and largeHistoryStarts come from
// the plan, while the byte sizes, the three reference reads and the 3x goals are written in as
// fixed text.
std::string largeTexts(const Plan& plan)
{
    return "- A 50 MB copy: each program starts with 1,000 records, its list hidden (the peer's shown and "
           "hidden once); the harness copies a text of 50,000,000 bytes (typical texts one after another, lines "
           "and all) and, once it is saved (durable for Morrowpad, renamed for the peer), a short text, both timed "
           "as the copies above; 0.5 s later it presses Super+` and times the list's first frame; then it reads "
           "the peak resident memory (VmHWM, added up over the processes) less the resident memory read just "
           "before the large copy. " + counted(plan.largeCopies, "run") + ", each with a new start.\n"
           "- A start with one 200 MB record: Morrowpad starts with a history of one record of 200,000,000 "
           "bytes (as above) (" + counted(plan.largeHistoryStarts, "start") + "); start to ready and to the first "
           "frame as at any start; its peak resident memory (VmHWM) is read 2 s after the whole list is made. For "
           "reference, the harness reads the same file itself, with the program idle, 3 times each way: whole into "
           "memory and nothing else (the floor of any load), and read whole and then parsed by nlohmann::json's "
           "SAX parser (a pass with no tree; the general JSON library the engine builds with), by simdjson "
           "(a fast parser, into its DOM) and into a JSON tree by nlohmann::json. The goals on start to ready "
           "and to the first frame take 3 times the median of reading and parsing it with simdjson, the fastest "
           "parse measured: a load of the file is held to what reading and parsing it well costs here. The "
           "memory goal takes 3 times the file's size.\n";
}

// Paste and idle paragraphs, fixed text that uses no plan values.
std::string pasteAndIdle()
{
    return "- Paste: a small X client (the test suite's key recorder) holds the focus; the list is shown with the "
           "hotkey, Enter is pressed through XTest, and the figure ends when the client has received the text of "
           "its Shift+Insert paste from CLIPBOARD.\n"
           "- Idle: processor time (user + system) and wake-ups (voluntary context switches of every thread) from "
           "`/proc`, of the program and every process it started (the peer reads the clipboard in a helper "
           "process), over the wall time, after 2 s of settling. Morrowpad shows its list after start-up: it is "
           "measured shown first, then hidden with Escape. The peer starts without a window: it is measured hidden "
           "first, then shown with its `show` command. Runs with the window shown are shorter than hidden ones.\n";
}

} // namespace

// Joins the sections in the order a reader meets the result tables. withBaseline affects two
// places: the note inside startUp and the paragraph appended at the end.
std::string method(const Plan& plan, bool withBaseline)
{
    std::string text = setUp() + startUp(withBaseline) + list(plan) + copies(plan) + fill(plan) + largeTexts(plan) +
                       pasteAndIdle();
    // The description of how the older build is made comes last, after paste and idle, because it
    // concerns the whole run rather than any one figure.
    if (withBaseline)
        text += "- The older build: the named revision checked out in a temporary git worktree and built as today's "
                "is (`bench/run.sh --baseline <revision>`); its start-ups and memory after start are measured in the "
                "same way, each right after today's build's with the same history.\n";
    return text;
}

} // namespace bench
