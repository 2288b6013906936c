// Morrowpad as users feel it, side by side with a peer clipboard program (CopyQ) under one
// private X server (Xvfb with openbox) and session bus: start-up, hotkey to the list's first
// frame, copy to durable record, paste, idle cost and memory. Writes the results file.
//
// Usage: bench_desktop [--quick] [--engine file] [results file]
//   --quick    fewer and shorter runs, to try the harness (the file says so)
//   --engine   what the engine benchmarks printed in the same run, copied into the file
//   default file: bench/results.md in the source tree
#include <cstdio>
#include <ctime>
#include <thread>

#include <X11/keysym.h>

#include "ClipboardOwner.h"
#include "DBusSession.h"
#include "FrameWatch.h"
#include "KeyRecorder.h"
#include "Keyboard.h"
#include "MachineDescription.h"
#include "MorrowpadRun.h"
#include "PeerRun.h"
#include "ProcessUsage.h"
#include "ResultsFile.h"
#include "Scenarios.h"
#include "XServer.h"

namespace {

using namespace std::chrono_literals;
using namespace bench;

struct Plan {
    bool quick = false;
    int startUps = 5;
    int shows = 7;
    int copies = 7;
    int pastes = 7;
    int idleRuns = 2;
    std::chrono::seconds idleHidden = 60s;
    std::chrono::seconds idleShown = 10s;
    // Both programs rewrite their whole history on every copy, so 10,000 copies one by one would
    // take far too long (about half an hour and an hour here): the history is loaded with all
    // but the last copies, which are then made one by one.
    int grownTo = 10'000;
    int growthCopies = 200;
};

Plan quickPlan()
{
    return {.quick = true, .startUps = 2, .shows = 3, .copies = 3, .pastes = 3, .idleRuns = 1,
            .idleHidden = 5s, .idleShown = 3s, .grownTo = 1'000, .growthCopies = 50};
}

// Start-up work (history load, first layout, tray) is over by then.
constexpr auto settle = 2s;
constexpr auto betweenSteps = 500ms;

std::string recordsName(int records)
{
    if (records == 0)
        return "empty history";
    return formatNumber(records, 0) + " records";
}

// The last line the program printed, for a note on why it gave no figure.
std::string lastLine(std::string output)
{
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
        output.pop_back();
    const std::size_t start = output.rfind('\n');
    std::string line = start == std::string::npos ? output : output.substr(start + 1);
    return line.empty() ? "(nothing)" : "`" + line + "`";
}

void progress(const std::string& step)
{
    std::printf("-- %s\n", step.c_str());
    std::fflush(stdout);
}

// Why a series of measurements ended before its end.
std::string failedAt(int step, const std::string& what)
{
    return what + " within the time-out, at step " + std::to_string(step + 1);
}

std::string notReady(MorrowpadRun& run)
{
    std::string missing = !run.firstFrameAt() ? "drew no frame" : "";
    if (!run.readyAt())
        missing += std::string(missing.empty() ? "" : " and ") + "never printed that its hotkey was registered";
    return "the program " + missing + " within the time-out; its last log line: " + lastLine(run.outputTail());
}

class DesktopBench {
public:
    explicit DesktopBench(Plan plan) : plan_(plan) {}

    std::vector<Figure> run();

private:
    void startUp();
    void hotkey(int records);
    void copyToDisk(int records);
    void paste();
    void idleAndMemory();
    void growth();

    // A fresh Morrowpad with its list hidden; null (and a note kept) when it did not start. A
    // program that failed to start is not tried again with as many records or more: each try
    // would wait out the whole time-out.
    std::unique_ptr<MorrowpadRun> startMorrowpad(int records, const std::string& config = "", bool hide = true);
    bool morrowpadFailedWith(int records) const { return morrowpadFailedAt_ && records >= *morrowpadFailedAt_; }
    std::unique_ptr<PeerRun> startPeer(int records);
    Figure& add(Figure figure);

    Plan plan_;
    FrameWatch frames_;
    Keyboard keyboard_;
    ClipboardOwner owner_;
    CopyTexts texts_;
    std::vector<Figure> figures_;
    std::string morrowpadProblem_;
    std::optional<int> morrowpadFailedAt_;
    std::string peerProblem_;
    std::optional<int> peerFailedAt_;
};

Figure& DesktopBench::add(Figure figure)
{
    if (figure.morrowpad.count == 0 && figure.note.empty())
        figure.note = morrowpadProblem_;
    figures_.push_back(std::move(figure));
    return figures_.back();
}

std::unique_ptr<MorrowpadRun> DesktopBench::startMorrowpad(int records, const std::string& config, bool hide)
{
    if (morrowpadFailedWith(records))
        return nullptr;
    auto run = std::make_unique<MorrowpadRun>(frames_, records, config);
    if (!run->ready()) {
        morrowpadProblem_ = notReady(*run);
        morrowpadFailedAt_ = records;
        return nullptr;
    }
    if (hide && !run->hideList(keyboard_)) {
        morrowpadProblem_ = "Escape did not hide the list after start-up";
        return nullptr;
    }
    std::this_thread::sleep_for(settle);
    return run;
}

std::unique_ptr<PeerRun> DesktopBench::startPeer(int records)
{
    if (peerFailedAt_ && records >= *peerFailedAt_)
        return nullptr;
    auto run = std::make_unique<PeerRun>(records);
    if (!run->ready()) {
        peerProblem_ = "the peer did not start or take its history: " + lastLine(run->output());
        peerFailedAt_ = records;
        return nullptr;
    }
    std::this_thread::sleep_for(settle);
    return run;
}

void DesktopBench::startUp()
{
    for (const int records : {0, 10'000}) {
        std::vector<double> frames, ready;
        for (int i = 0; i < plan_.startUps && !morrowpadFailedWith(records); ++i) {
            MorrowpadRun run(frames_, records);
            if (!run.ready()) {
                morrowpadProblem_ = notReady(run);
                morrowpadFailedAt_ = records;
                break;
            }
            frames.push_back(millisecondsBetween(run.startedAt(), *run.firstFrameAt()));
            ready.push_back(millisecondsBetween(run.startedAt(), *run.readyAt()));
        }
        const std::string history = " (" + recordsName(records) + ")";
        add({.section = "Start-up", .name = "process start to first frame shown" + history, .unit = "ms",
             .morrowpad = spreadOf(frames), .peerNote = "not measured"});
        add({.section = "Start-up", .name = "process start to ready: hotkey and clipboard registered" + history,
             .unit = "ms", .morrowpad = spreadOf(ready), .peerNote = "not measured"});
    }
}

void DesktopBench::hotkey(int records)
{
    std::vector<double> times;
    std::string note;
    if (auto run = startMorrowpad(records)) {
        for (int i = 0; i < plan_.shows && note.empty(); ++i) {
            const auto shown = run->showList(keyboard_);
            if (!shown) {
                note = failedAt(i, "Super+` brought no frame of the list");
                break;
            }
            times.push_back(*shown);
            std::this_thread::sleep_for(betweenSteps);
            if (!run->hideList(keyboard_))
                note = failedAt(i, "Escape did not hide the list");
            std::this_thread::sleep_for(betweenSteps);
        }
    }
    Goal goal;
    if (records == 1'000)
        goal = {Goal::Kind::LessThan, 16.7, "< 16.7 (one 60 Hz frame)"};
    if (records == 10'000)
        goal = {Goal::Kind::LessThan, 50, "< 50"};
    add({.section = "Hotkey to the list", .name = "Super+` to the first frame of the list, " + recordsName(records),
         .unit = "ms", .decimals = 1, .morrowpad = spreadOf(times), .peerNote = "not measured", .goal = goal,
         .note = note});
}

void DesktopBench::copyToDisk(int records)
{
    std::vector<double> morrowpad, peer;
    if (auto run = startMorrowpad(records))
        morrowpad = bench::copyToDisk(*run, owner_, texts_, plan_.copies, betweenSteps);
    std::optional<Spread> peerSpread;
    std::string peerNote;
    if (records > PeerRun::maxRecords) {
        peerNote = "over its limit of " + std::to_string(PeerRun::maxRecords) + " records";
    } else {
        if (auto run = startPeer(records))
            peer = bench::copyToDisk(*run, owner_, texts_, plan_.copies, betweenSteps);
        peerSpread = spreadOf(peer);
    }
    Goal goal;
    if (records == 1'000)
        goal = {Goal::Kind::LessThan, 10, "< 10"};
    if (records == 100'000)
        goal = {Goal::Kind::LessThan, 100, "< 100"};
    Figure& figure = add({.section = "Copy to durable record",
                          .name = "CLIPBOARD taken to the history file replaced, " + recordsName(records),
                          .unit = "ms", .morrowpad = spreadOf(morrowpad), .peer = peerSpread,
                          .peerNote = peerNote, .goal = goal});
    if (peerSpread && peerSpread->count == 0)
        figure.note += (figure.note.empty() ? "" : "; ") + peerProblem_;
}

void DesktopBench::paste()
{
    std::vector<double> times;
    std::string note;
    testsupport::KeyRecorder recorder;
    if (auto run = startMorrowpad(1'000)) {
        for (int i = 0; i < plan_.pastes; ++i) {
            if (!run->showList(keyboard_)) {
                note = failedAt(i, "Super+` brought no frame of the list");
                break;
            }
            std::this_thread::sleep_for(betweenSteps);
            recorder.clear();
            const Clock::time_point pressed = keyboard_.press({XK_Return});
            if (!recorder.waitForPastes("CLIPBOARD", 1, 10s)) {
                note = failedAt(i, "no text reached the focused program");
                break;
            }
            times.push_back(millisecondsBetween(pressed, Clock::now()));
            frames_.waitForMapped(run->window(), false, 5s);
            std::this_thread::sleep_for(betweenSteps);
        }
    }
    add({.section = "Paste", .name = "Enter to the focused program receiving the text, 1,000 records", .unit = "ms",
         .morrowpad = spreadOf(times), .peerNote = "not measured", .note = note});
}

struct IdleSamples {
    std::vector<double> hiddenPercent, hiddenWakeUps, shownPercent, shownWakeUps, resident, peak;

    void addStart(pid_t pid)
    {
        const ProcessUsage usage = processTreeUsage(pid);
        resident.push_back(usage.residentMiB);
        peak.push_back(usage.peakResidentMiB);
    }
    void addIdle(const IdleCost& cost, bool shown)
    {
        (shown ? shownPercent : hiddenPercent).push_back(cost.processorPercent);
        (shown ? shownWakeUps : hiddenWakeUps).push_back(cost.wakeUpsPerSecond);
    }
};

void DesktopBench::idleAndMemory()
{
    IdleSamples morrowpad, peer;
    for (int i = 0; i < plan_.idleRuns; ++i) {
        // The list is on screen after start-up, as after the hotkey.
        if (auto run = startMorrowpad(0, "", false)) {
            morrowpad.addStart(run->pid());
            morrowpad.addIdle(idleCost(run->pid(), plan_.idleShown), true);
            if (run->hideList(keyboard_)) {
                std::this_thread::sleep_for(settle);
                morrowpad.addIdle(idleCost(run->pid(), plan_.idleHidden), false);
            }
        }
        // The peer starts without a window; its hide command would build one.
        if (auto run = startPeer(0)) {
            peer.addStart(run->pid());
            peer.addIdle(idleCost(run->pid(), plan_.idleHidden), false);
            if (run->showWindow(true)) {
                std::this_thread::sleep_for(betweenSteps);
                peer.addIdle(idleCost(run->pid(), plan_.idleShown), true);
            }
        }
    }
    std::vector<double> realtime;
    for (int i = 0; i < plan_.idleRuns; ++i)
        if (auto run = startMorrowpad(0, "[app]\nrealtime = true\nrealtime_when_hide = true\nfps = 60\n"))
            realtime.push_back(idleCost(run->pid(), plan_.idleShown).processorPercent);

    const std::string hidden = std::to_string(plan_.idleHidden.count()) + " s with the window hidden";
    const std::string shown = std::to_string(plan_.idleShown.count()) + " s with the window shown";
    const Goal zero{Goal::Kind::Zero, 0, "0"};
    add({.section = "Idle", .name = "processor, " + hidden, .unit = "% of one core", .decimals = 2,
         .morrowpad = spreadOf(morrowpad.hiddenPercent), .peer = spreadOf(peer.hiddenPercent), .goal = zero});
    add({.section = "Idle", .name = "wake-ups, " + hidden, .unit = "per s", .decimals = 2,
         .morrowpad = spreadOf(morrowpad.hiddenWakeUps), .peer = spreadOf(peer.hiddenWakeUps), .goal = zero});
    add({.section = "Idle", .name = "processor, " + shown, .unit = "% of one core", .decimals = 2,
         .morrowpad = spreadOf(morrowpad.shownPercent), .peer = spreadOf(peer.shownPercent)});
    add({.section = "Idle", .name = "wake-ups, " + shown, .unit = "per s", .decimals = 2,
         .morrowpad = spreadOf(morrowpad.shownWakeUps), .peer = spreadOf(peer.shownWakeUps)});
    add({.section = "Idle",
         .name = "processor, " + std::to_string(plan_.idleShown.count()) +
                 " s hidden with the frame loop kept running at 60 fps (realtime; for contrast)",
         .unit = "% of one core", .decimals = 2, .morrowpad = spreadOf(realtime), .peerNote = "–"});
    add({.section = "Memory", .name = "resident after start, settled", .unit = "MiB", .morrowpad = spreadOf(morrowpad.resident),
         .peer = spreadOf(peer.resident), .goal = {Goal::Kind::LessThanPeer, 0, "below the peer's"}});
    add({.section = "Memory", .name = "peak resident after start", .unit = "MiB", .morrowpad = spreadOf(morrowpad.peak),
         .peer = spreadOf(peer.peak)});
}

void DesktopBench::growth()
{
    struct Growth {
        std::vector<double> times;
        std::vector<double> resident, peak;
    };
    const int loaded = plan_.grownTo - plan_.growthCopies;
    const auto grow = [this](Subject& subject, Growth& growth) {
        growth.times = bench::copyToDisk(subject, owner_, texts_, plan_.growthCopies, 0ms);
        std::this_thread::sleep_for(settle);
        const ProcessUsage usage = processTreeUsage(subject.pid());
        growth.resident.push_back(usage.residentMiB);
        growth.peak.push_back(usage.peakResidentMiB);
    };
    Growth morrowpad, peer;
    if (auto run = startMorrowpad(loaded))
        grow(*run, morrowpad);
    if (auto run = startPeer(loaded))
        grow(*run, peer);

    std::string note;
    const auto complete = [&](const Growth& growth, const std::string& who) {
        if (growth.times.empty() || growth.times.size() == static_cast<std::size_t>(plan_.growthCopies))
            return;
        note += (note.empty() ? "" : "; ") + who + " recorded only " + std::to_string(growth.times.size()) + " copies";
    };
    complete(morrowpad, "Morrowpad");
    complete(peer, "the peer");
    const std::string grown = recordsName(plan_.grownTo);
    const std::string copies = "the last " + std::to_string(plan_.growthCopies) + " of them copied one by one";
    add({.section = "Copy to durable record",
         .name = "each of " + std::to_string(plan_.growthCopies) + " copies back to back that bring the history to " +
                 grown,
         .unit = "ms", .morrowpad = spreadOf(morrowpad.times), .peer = spreadOf(peer.times), .note = note});
    add({.section = "Memory", .name = "resident with " + grown + ", " + copies + ", settled", .unit = "MiB",
         .morrowpad = spreadOf(morrowpad.resident), .peer = spreadOf(peer.resident)});
    add({.section = "Memory", .name = "peak resident with " + grown + ", " + copies, .unit = "MiB",
         .morrowpad = spreadOf(morrowpad.peak), .peer = spreadOf(peer.peak)});
}

std::vector<Figure> DesktopBench::run()
{
    progress("start-up");
    startUp();
    progress("hotkey to the list");
    for (const int records : {0, 1'000, 10'000})
        hotkey(records);
    progress("copy to durable record");
    for (const int records : {0, 1'000, 10'000, 100'000})
        copyToDisk(records);
    progress("growth to " + recordsName(plan_.grownTo));
    growth();
    progress("paste");
    paste();
    progress("idle and memory");
    idleAndMemory();
    return figures_;
}

std::string method(const Plan& plan)
{
    const std::string loaded = std::to_string(plan.grownTo - plan.growthCopies);
    const std::string copies = std::to_string(plan.growthCopies);
    return
        "- Both programs run one after the other under one Xvfb (1920x1080x24) managed by openbox, with a private "
        "session bus, each in a fresh folder: Morrowpad in a new working folder (its `data/history.mdb` written "
        "beforehand where a history is wanted), the peer with HOME and the XDG folders in a new folder.\n"
        "- The peer is set to keep up to 10,000 items (its largest setting; it refuses 100,000) and to save its "
        "history on every copy (`save_delay_ms_on_item_added=0`; by default it saves 5 minutes after a copy), "
        "so that both make every copy durable at once. Everything else is its default.\n"
        "- Histories hold typical clipboard texts of 20 to 200 bytes (prose, code, links, Chinese, emoji, line "
        "breaks, quotes, tabs); each copy is a new such text.\n"
        "- Start-up: from just before the process is created to the first change of its window's contents "
        "(the DAMAGE extension reports each buffer swap), and to the line the panel prints once the hotkey is "
        "registered (the clipboard handler is registered in the same call right after it).\n"
        "- Hotkey: the harness presses Super+` through XTest and waits for the first frame drawn into the "
        "program's window after the press; between two presses Escape hides the list again.\n"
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
        "process), over the wall time, after " + std::to_string(settle.count()) + " s of settling. Morrowpad "
        "shows its list after start-up: it is measured shown first, then hidden with Escape. The peer starts "
        "without a window: it is measured hidden first, then shown with its `show` command. Runs with the "
        "window shown are shorter than hidden ones.\n"
        "- Memory: VmRSS and VmHWM (peak) added up over the same processes, read " + std::to_string(settle.count()) +
        " s after start-up, before the idle figures (Morrowpad with its list shown, the peer without a window, "
        "as each starts).\n";
}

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
    std::filesystem::path file = std::filesystem::path(MORROWPAD_SOURCE_DIR) / "bench" / "results.md";
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--quick")
            plan = quickPlan();
        else if (argument == "--engine" && i + 1 < argc)
            run.engineOutput = testsupport::readFile(argv[++i]);
        else
            file = argument;
    }
    setenv("MORROWPAD_BINARY_DIR", MORROWPAD_BINARY_DIR, 1);

    run.machine = describeMachine();
    run.peerName = peerName();
    run.date = utcNow();
    run.quick = plan.quick;
    run.method = method(plan);
    const Clock::time_point start = Clock::now();

    testsupport::XServer xserver({.windowManager = true});
    testsupport::DBusSession bus;
    std::vector<Figure> figures = DesktopBench(plan).run();

    run.minutes = millisecondsBetween(start, Clock::now()) / 60'000;
    run.loadAtEnd = loadAverage();
    writeResults(file, run, figures);
    std::printf("%s written\n", file.c_str());
    return 0;
}
