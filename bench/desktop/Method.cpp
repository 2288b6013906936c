#include "Method.h"

#include "ProcessUsage.h"

namespace bench {

namespace {

std::string glFiles()
{
    std::string text;
    for (const std::string& file : glDriverFiles)
        text += (text.empty() ? "`" : ", `") + file + "`";
    return text;
}

} // namespace

std::string method(const Plan& plan, bool withBaseline)
{
    const std::string loaded = std::to_string(plan.grownTo - plan.growthCopies);
    const std::string copies = std::to_string(plan.growthCopies);
    const std::string shows = std::to_string(plan.memoryShows);
    std::string text =
        "- Both programs run one after the other under one Xvfb (1920x1080x24) managed by openbox, with a private "
        "session bus, each in a fresh folder: Morrowpad in a new working folder (its `data/history.mdb` written "
        "beforehand where a history is wanted), the peer with HOME and the XDG folders in a new folder.\n"
        "- The peer is set to keep up to 10,000 items (its largest setting; it refuses 100,000) and to save its "
        "history on every copy (`save_delay_ms_on_item_added=0`; by default it saves 5 minutes after a copy), "
        "so that both make every copy durable at once. It is given, as a user gives it in its command dialog, one "
        "command with the global shortcut Super+` that runs `copyq: showAt()` (its main window under the mouse "
        "pointer). Everything else is its default; its plugins package is not installed. Its histories are made "
        "once through its own client (`copyq add`) and the file it saved is copied into each later run.\n"
        "- Histories hold typical clipboard texts of 20 to 200 bytes (prose, code, links, Chinese, emoji, line "
        "breaks, quotes, tabs), the same texts for both programs; each copy is a new such text.\n"
        "- Start-up: from just before the process is created to the first change of its window's contents "
        "(the DAMAGE extension reports each buffer swap), and to ready. Morrowpad is ready at the line the panel "
        "prints once the hotkey is registered (the clipboard handler is registered in the same call right after "
        "it; the list's top entries are made next, and the others a batch per frame from then on: about a "
        "second at 10,000 records, over before the memory below is read). The peer shows no window at start; "
        "it is ready when its own log "
        "(debug level, only in these runs) shows both its history tab loaded and its clipboard monitor (a "
        "process of its own, which the server runs as a command of its client protocol, so the server takes "
        "commands by then) running its script; each start is then checked with a command of its client. "
        "The log's times have milliseconds.\n"
        "- Memory after start: VmRSS and VmHWM (peak) added up over the program and every process it started, "
        "read 2 s after ready in the same start-up runs (Morrowpad with its list shown, as it starts; the peer "
        "without a window). Outside the GL driver: the same less the resident pages of the mappings (from "
        "`/proc/<pid>/smaps`) of files whose path holds " + glFiles() + ". The peer maps the GL driver only "
        "once one of its commands has a global shortcut (as here); without one its total is about its figure "
        "outside the GL driver's mappings. Per record: the difference of the medians with 10,000 records and with "
        "none, over 10,000.\n"
        "- Hotkey: the harness presses Super+` through XTest and waits for the first frame drawn into the "
        "program's list window after the press; between two presses Escape hides the list again (0.5 s after "
        "each step). The parts: the press to the MapNotify of the window, and that to the first frame. "
        "Morrowpad has drawn its list once at its start; the peer is shown once with its shortcut and hidden "
        "before the timed presses, so that both windows have been drawn once.\n"
        "- Memory over shows: with 1,000 records, the list is shown with Super+` and hidden with Escape " + shows +
        " times (0.1 s after each step); the resident memory is read 2 s after the first show's frame and 2 s after "
        "the last's, with the list shown.\n"
        "- Redraw: with 100 short records, and with the same and one 300 KB text (lines of typical texts) on "
        "top, the list is shown (Morrowpad as it starts, the peer with its shortcut); the harness moves the pointer "
        "back and forth " + std::to_string(plan.redrawMoves) + " times between two points over the list's first "
        "entries through XTest and waits for each frame; the figure is the time the program's threads (all its "
        "processes) ran on a processor over the moves (the scheduler's own count, `/proc/<pid>/task/*/schedstat`), "
        "per frame drawn.\n"
        "- Copy to durable record: the harness itself takes CLIPBOARD (as another program does) and answers the "
        "program's request at once from a thread of its own; the figure ends when inotify reports the history "
        "file replaced (rename) with the copy in it (or, for a program that writes it in "
        "place, closed after writing). Each copy is a new text; copies are 0.5 s apart.\n"
        "- Growth: each program starts with " + loaded + " records and gets " + copies + " copies back to back "
        "(each as soon as the one before is durable); then its memory is read. Both rewrite the whole history on "
        "every copy, so all the copies one by one from an empty history would take about half an hour "
        "(Morrowpad) and an hour (the peer) here.\n"
        "- Paste: a small X client (the test suite's key recorder) holds the focus; the list is shown with the "
        "hotkey, Enter is pressed through XTest, and the figure ends when the client has received the text of "
        "its Shift+Insert paste from CLIPBOARD.\n"
        "- Idle: processor time (user + system) and wake-ups (voluntary context switches of every thread) from "
        "`/proc`, of the program and every process it started (the peer reads the clipboard in a helper "
        "process), over the wall time, after 2 s of settling. Morrowpad shows its list after start-up: it is "
        "measured shown first, then hidden with Escape. The peer starts without a window: it is measured hidden "
        "first, then shown with its `show` command. Runs with the window shown are shorter than hidden ones.\n";
    if (withBaseline)
        text += "- The older build: the named revision checked out in a temporary git worktree and built as today's "
                "is (`bench/run.sh --baseline <revision>`); its start-ups and memory after start are measured in the "
                "same way, each right after today's build's with the same history.\n";
    return text;
}

} // namespace bench
