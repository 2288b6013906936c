#include "DesktopBench.h"

#include <cmath>
#include <cstdio>
#include <thread>

#include <X11/keysym.h>

#include "KeyRecorder.h"
#include "ProcessUsage.h"
#include "SampleHistory.h"

namespace bench {

namespace {

using namespace std::chrono_literals;

// Start-up work (history load, first layout, tray) is over by then.
constexpr auto settle = 2s;
constexpr auto betweenSteps = 500ms;
// The history sizes of the start-up figures: empty and a long-used one.
constexpr int startRecords[] = {0, 10'000};
// The list that redraws under the pointer, and the one large text put on top of it.
constexpr int redrawRecords = 100;
constexpr std::size_t largeRecordBytes = 300'000;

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
    static const Clock::time_point start = Clock::now();
    std::printf("-- %s (at %.0f s)\n", step.c_str(), millisecondsBetween(start, Clock::now()) / 1000);
    std::fflush(stdout);
}

std::string notReady(MorrowpadRun& run)
{
    std::string missing = !run.firstFrameAt() ? "drew no frame" : "";
    if (!run.readyAt())
        missing += std::string(missing.empty() ? "" : " and ") + "never printed that its hotkey was registered";
    return "the program " + missing + " within the time-out; its last log line: " + lastLine(run.outputTail());
}

// The median of a figure to compare another with; NaN (no verdict) when it was not measured.
double medianOf(const Spread& spread)
{
    return spread.count > 0 ? spread.median : std::nan("");
}

std::optional<Spread> optionalSpread(const std::vector<double>& values, bool measured)
{
    if (!measured)
        return std::nullopt;
    return spreadOf(values);
}

// A single value worked out from other figures' medians (count 0 when one is missing).
Spread derivedSpread(double value)
{
    if (std::isnan(value))
        return {};
    return {value, value, value, 1};
}

std::string joined(const std::string& first, const std::string& second)
{
    return first.empty() ? second : second.empty() ? first : first + "; " + second;
}

// Says so where a list stayed up after Escape until it was pressed again.
std::string escapesNote(Subject& subject)
{
    const int repeated = subject.list().escapesRepeated();
    if (repeated == 0)
        return "";
    return "Escape had to be pressed again " + std::to_string(repeated) + " time" + (repeated > 1 ? "s" : "") +
           " (the list was still up 1 s after it)";
}

// What the peer's own log tells of where its start-up goes.
std::string peerStartNote(const std::vector<PeerStartTimes>& starts)
{
    if (starts.empty())
        return "";
    const auto median = [&](double PeerStartTimes::*part) {
        std::vector<double> values;
        for (const PeerStartTimes& start : starts)
            values.push_back(start.*part);
        return formatNumber(spreadOf(values).median, 0);
    };
    return "the peer's own log (medians, ms from the process start): command socket listening " +
           median(&PeerStartTimes::listening) + ", configuration and global shortcut loaded " +
           median(&PeerStartTimes::configured) + ", history tab loaded " + median(&PeerStartTimes::historyLoaded) +
           ", clipboard monitor running " + median(&PeerStartTimes::monitorRunning);
}

} // namespace

std::string recordsName(int records)
{
    if (records == 0)
        return "empty history";
    return formatNumber(records, 0) + " records";
}

DesktopBench::DesktopBench(Plan plan, std::string baselineProgram)
    : plan_(plan), baselineProgram_(std::move(baselineProgram)), emptyShow_(std::nan(""))
{
}

Figure& DesktopBench::add(Figure figure)
{
    if (figure.morrowpad.count == 0)
        figure.note = joined(figure.note, morrowpadProblem_);
    if (figure.peer && figure.peer->count == 0)
        figure.note = joined(figure.note, peerProblem_);
    figures_.push_back(std::move(figure));
    return figures_.back();
}

std::unique_ptr<MorrowpadRun> DesktopBench::startMorrowpad(const MorrowpadStart& start, bool hide)
{
    if (morrowpadFailedWith(start.records))
        return nullptr;
    auto run = std::make_unique<MorrowpadRun>(frames_, start);
    if (!run->ready()) {
        morrowpadProblem_ = notReady(*run);
        morrowpadFailedAt_ = start.records;
        return nullptr;
    }
    if (hide && !run->list().hide(keyboard_)) {
        morrowpadProblem_ = "Escape did not hide the list after start-up";
        return nullptr;
    }
    std::this_thread::sleep_for(settle);
    return run;
}

std::unique_ptr<PeerRun> DesktopBench::startPeer(int records, bool shown)
{
    if (peerFailedAt_ && records >= *peerFailedAt_)
        return nullptr;
    auto run = std::make_unique<PeerRun>(frames_, peerHistories_, records);
    if (!run->ready()) {
        peerProblem_ = "the peer did not start or take its history: " + lastLine(run->output());
        peerFailedAt_ = records;
        return nullptr;
    }
    std::this_thread::sleep_for(settle);
    if (shown) {
        if (!run->list().show(keyboard_)) {
            peerProblem_ = "the peer's shortcut brought no frame of its list within the time-out";
            return nullptr;
        }
        // As between the timed shows: a user sees the list before pressing Escape.
        std::this_thread::sleep_for(betweenSteps);
        if (!run->list().hide(keyboard_)) {
            peerProblem_ = "Escape did not hide the peer's list within the time-out";
            return nullptr;
        }
        std::this_thread::sleep_for(betweenSteps);
    }
    return run;
}

// Start-up ------------------------------------------------------------------------------------

void DesktopBench::Starts::addMemory(pid_t pid)
{
    const ProcessUsage usage = processTreeUsage(pid);
    resident.push_back(usage.residentMiB);
    peak.push_back(usage.peakResidentMiB);
    outsideGl.push_back(usage.residentMiB - glDriverResidentMiB(pid));
}

DesktopBench::Starts DesktopBench::morrowpadStarts(int records, const std::string& program)
{
    Starts starts;
    for (int i = 0; i < plan_.startUps; ++i) {
        MorrowpadRun run(frames_, {.records = records, .program = program});
        if (!run.ready()) {
            starts.problem = notReady(run);
            break;
        }
        starts.frame.push_back(millisecondsBetween(run.startedAt(), *run.firstFrameAt()));
        starts.ready.push_back(millisecondsBetween(run.startedAt(), *run.readyAt()));
        std::this_thread::sleep_for(settle);
        starts.addMemory(run.pid());
    }
    return starts;
}

DesktopBench::Starts DesktopBench::peerStarts(int records)
{
    Starts starts;
    // Its history is made once beforehand, through its client, and copied into every start.
    if (records > 0 && !peerHistories_.find(records) && !startPeer(records)) {
        starts.problem = peerProblem_;
        return starts;
    }
    for (int i = 0; i < plan_.startUps; ++i) {
        PeerRun run(frames_, peerHistories_, records, true);
        if (!run.ready()) {
            starts.problem = "the peer did not start, or its log did not show it ready: " + lastLine(run.output());
            break;
        }
        starts.ready.push_back(run.startTimes()->ready());
        starts.peerParts.push_back(*run.startTimes());
        std::this_thread::sleep_for(settle);
        starts.addMemory(run.pid());
    }
    return starts;
}

void DesktopBench::startUp()
{
    StartUps starts;
    starts.withBaseline = !baselineProgram_.empty();
    // One program after the other for each history, so that a change in the machine's load
    // falls on all of them alike.
    for (int i = 0; i < 2; ++i) {
        starts.morrowpad[i] = morrowpadStarts(startRecords[i], "");
        if (starts.withBaseline)
            starts.baseline[i] = morrowpadStarts(startRecords[i], baselineProgram_);
        starts.peer[i] = peerStarts(startRecords[i]);
    }
    startUpTimes(starts);
    startUpMemory(starts);
}

void DesktopBench::startUpTimes(const StartUps& starts)
{
    const bool withBaseline = starts.withBaseline;
    const double empty = medianOf(spreadOf(starts.morrowpad[0].ready));
    const double before = medianOf(spreadOf(starts.baseline[0].ready));
    for (int i = 0; i < 2; ++i) {
        const Starts& morrowpad = starts.morrowpad[i];
        const Starts& baseline = starts.baseline[i];
        const Starts& peer = starts.peer[i];
        std::string note = joined(morrowpad.problem, baseline.problem.empty() ? "" : "older build: " + baseline.problem);
        note = joined(note, peer.problem.empty() ? "" : "peer: " + peer.problem);
        const std::string history = " (" + recordsName(startRecords[i]) + ")";
        add({.section = "Start-up", .name = "process start to first frame shown" + history, .unit = "ms",
             .morrowpad = spreadOf(morrowpad.frame), .peerNote = "no window at start (it starts in the background)",
             .note = note, .baseline = optionalSpread(baseline.frame, withBaseline)});
        Goal goal;
        if (i == 1)
            goal = {Goal::Kind::AtMost, 1.3 * empty, "≤ 1.3× the empty history's (" + formatNumber(1.3 * empty, 1) + ")"};
        else if (withBaseline)
            goal = {Goal::Kind::AtMost, 2 * before / 3, "≤ 2/3 of the older build's (" + formatNumber(2 * before / 3, 1) + ")"};
        add({.section = "Start-up", .name = "process start to ready: hotkey and clipboard registered" + history,
             .unit = "ms", .morrowpad = spreadOf(morrowpad.ready), .peer = spreadOf(peer.ready), .goal = goal,
             .note = joined(peerStartNote(peer.peerParts), note), .baseline = optionalSpread(baseline.ready, withBaseline)});
    }
}

void DesktopBench::startUpMemory(const StartUps& starts)
{
    const bool withBaseline = starts.withBaseline;
    const auto& morrowpad = starts.morrowpad;
    const auto& baseline = starts.baseline;
    const auto& peer = starts.peer;
    Goal lessThanBefore;
    if (withBaseline) {
        const double limit = medianOf(spreadOf(baseline[0].resident)) - 25;
        lessThanBefore = {Goal::Kind::AtMost, limit, "≥ 25 below the older build's (≤ " + formatNumber(limit, 1) + ")"};
    }
    add({.section = "Memory", .name = "resident after start, settled (empty history)", .unit = "MiB",
         .morrowpad = spreadOf(morrowpad[0].resident), .peer = spreadOf(peer[0].resident), .goal = lessThanBefore,
         .baseline = optionalSpread(baseline[0].resident, withBaseline)});
    add({.section = "Memory", .name = "of which outside the GL driver's mappings (empty history)", .unit = "MiB",
         .morrowpad = spreadOf(morrowpad[0].outsideGl), .peer = spreadOf(peer[0].outsideGl),
         .goal = {Goal::Kind::LessThanPeer, 0, "< the peer's (its total without a global shortcut)"},
         .baseline = optionalSpread(baseline[0].outsideGl, withBaseline)});
    add({.section = "Memory", .name = "resident after start, settled (10,000 records)", .unit = "MiB",
         .morrowpad = spreadOf(morrowpad[1].resident), .peer = spreadOf(peer[1].resident),
         .baseline = optionalSpread(baseline[1].resident, withBaseline)});
    const auto perRecord = [](const Starts (&program)[2]) {
        const double grown = medianOf(spreadOf(program[1].resident)) - medianOf(spreadOf(program[0].resident));
        return derivedSpread(grown * 1024 / startRecords[1]);
    };
    add({.section = "Memory", .name = "resident per record at 10,000 records (that row less the empty one's, per record)",
         .unit = "KiB", .decimals = 2, .morrowpad = perRecord(morrowpad), .peer = perRecord(peer),
         .goal = {Goal::Kind::AtMost, 4, "≤ 4"},
         .baseline = withBaseline ? std::optional(perRecord(baseline)) : std::nullopt, .derived = true});
    add({.section = "Memory", .name = "peak resident after start (empty history)", .unit = "MiB",
         .morrowpad = spreadOf(morrowpad[0].peak), .peer = spreadOf(peer[0].peak),
         .baseline = optionalSpread(baseline[0].peak, withBaseline)});
}

// The list ------------------------------------------------------------------------------------

void DesktopBench::hotkey(int records)
{
    std::vector<ShowTimes> morrowpad, peer;
    std::string morrowpadNote, peerNote;
    if (auto run = startMorrowpad({.records = records})) {
        morrowpad = showTimes(*run, keyboard_, plan_.shows, betweenSteps, morrowpadNote);
        morrowpadNote = joined(morrowpadNote, escapesNote(*run));
    }
    if (auto run = startPeer(records, true)) {
        peer = showTimes(*run, keyboard_, plan_.shows, betweenSteps, peerNote);
        peerNote = joined(peerNote, escapesNote(*run));
    }

    const auto part = [](const std::vector<ShowTimes>& times, double (*of)(const ShowTimes&)) {
        std::vector<double> values;
        for (const ShowTimes& time : times)
            values.push_back(of(time));
        return spreadOf(values);
    };
    const auto frame = [](const ShowTimes& time) { return time.frame; };
    const auto mapped = [](const ShowTimes& time) { return time.mapped; };
    const auto drawn = [](const ShowTimes& time) { return time.frame - time.mapped; };

    Goal goal;
    if (records == 1'000)
        goal = {Goal::Kind::LessThan, 35, "< 35"};
    if (records == 0)
        emptyShow_ = medianOf(part(morrowpad, frame));
    if (records == 10'000) {
        const double limit = std::min(1.25 * emptyShow_, 50.0);
        goal = {Goal::Kind::AtMost, limit,
                "≤ 1.25× the empty history's (" + formatNumber(1.25 * emptyShow_, 1) + ") and < 50"};
    }
    const std::string note = joined(morrowpadNote, peerNote.empty() ? "" : "peer: " + peerNote);
    const std::string history = recordsName(records);
    add({.section = "Hotkey to the list", .name = "Super+` to the first frame of the list, " + history, .unit = "ms",
         .morrowpad = part(morrowpad, frame), .peer = part(peer, frame), .goal = goal, .note = note});
    add({.section = "Hotkey to the list", .name = "of which Super+` to the window mapped, " + history, .unit = "ms",
         .morrowpad = part(morrowpad, mapped), .peer = part(peer, mapped)});
    add({.section = "Hotkey to the list", .name = "of which the window mapped to its first frame, " + history,
         .unit = "ms", .morrowpad = part(morrowpad, drawn), .peer = part(peer, drawn)});
}

void DesktopBench::memoryOverShows()
{
    std::optional<ShowsMemory> morrowpad, peer;
    std::string morrowpadNote, peerNote;
    if (auto run = startMorrowpad({.records = 1'000})) {
        morrowpad = bench::memoryOverShows(*run, keyboard_, plan_.memoryShows, morrowpadNote);
        morrowpadNote = joined(morrowpadNote, escapesNote(*run));
    }
    if (auto run = startPeer(1'000)) {
        peer = bench::memoryOverShows(*run, keyboard_, plan_.memoryShows, peerNote);
        peerNote = joined(peerNote, escapesNote(*run));
    }

    const auto value = [](const std::optional<ShowsMemory>& memory, double ShowsMemory::*of) {
        return memory ? spreadOf({(*memory).*of}) : Spread{};
    };
    const auto growth = [](const std::optional<ShowsMemory>& memory) {
        return memory ? spreadOf({memory->afterLast - memory->afterFirst}) : Spread{};
    };
    const std::string note = joined(morrowpadNote, peerNote.empty() ? "" : "peer: " + peerNote);
    const std::string shows = std::to_string(plan_.memoryShows) + " shows";
    add({.section = "Memory", .name = "resident after the first show of the list, 1,000 records", .unit = "MiB",
         .morrowpad = value(morrowpad, &ShowsMemory::afterFirst), .peer = value(peer, &ShowsMemory::afterFirst)});
    add({.section = "Memory", .name = "resident after " + shows + " of the list, 1,000 records", .unit = "MiB",
         .morrowpad = value(morrowpad, &ShowsMemory::afterLast), .peer = value(peer, &ShowsMemory::afterLast)});
    add({.section = "Memory", .name = "growth over " + shows + " of the list (the two rows above)", .unit = "MiB",
         .morrowpad = growth(morrowpad), .peer = growth(peer), .goal = {Goal::Kind::LessThan, 5, "< 5"}, .note = note});
}

void DesktopBench::redraw()
{
    const std::filesystem::path largeFile = files_ / "large.txt";
    files_.write("large.txt", largeText(largeRecordBytes));
    struct Sample {
        std::optional<RedrawCost> cost;
        double resident = 0;
    };
    const auto measure = [this](Subject& subject) {
        Sample sample;
        sample.cost = redrawCost(subject, frames_, pointer_, plan_.redrawMoves);
        sample.resident = processTreeUsage(subject.pid()).residentMiB;
        return sample;
    };
    Sample morrowpad[2], peer[2];
    for (int large = 0; large < 2; ++large) {
        // Morrowpad's list is on screen after its start.
        if (auto run = startMorrowpad({.records = redrawRecords, .largeRecord = large ? largeRecordBytes : 0}, false))
            morrowpad[large] = measure(*run);
        if (auto run = startPeer(redrawRecords)) {
            if ((!large || run->addFromFile(largeFile)) && run->list().show(keyboard_))
                peer[large] = measure(*run);
        }
    }

    const auto cost = [](const Sample& sample) {
        return sample.cost ? spreadOf({sample.cost->processorMs}) : Spread{};
    };
    const auto residentOver = [](const Sample (&samples)[2]) {
        if (!samples[0].cost || !samples[1].cost)
            return Spread{};
        return derivedSpread(samples[1].resident - samples[0].resident);
    };
    std::string peerNote;
    if (!peer[0].cost)
        peerNote = "the peer drew no frame for most pointer moves over its list (its items show no hover state)";
    const std::string moves = std::to_string(plan_.redrawMoves) + " pointer moves";
    const std::string shortEntries = std::to_string(redrawRecords) + " short entries";
    add({.section = "Redraw", .name = "processor time per redraw, " + moves + " over the list of " + shortEntries,
         .unit = "ms", .decimals = 2, .morrowpad = cost(morrowpad[0]), .peer = cost(peer[0]), .note = peerNote});
    const double limit = 2 * medianOf(cost(morrowpad[0]));
    add({.section = "Redraw", .name = "the same with one 300 KB entry on top of them", .unit = "ms", .decimals = 2,
         .morrowpad = cost(morrowpad[1]), .peer = cost(peer[1]),
         .goal = {Goal::Kind::AtMost, limit, "≤ 2× the short entries' (" + formatNumber(limit, 2) + ")"}});
    add({.section = "Redraw", .name = "resident with the 300 KB entry over without, after the moves", .unit = "MiB",
         .morrowpad = residentOver(morrowpad), .peer = residentOver(peer), .derived = true});
}

// Copies --------------------------------------------------------------------------------------

void DesktopBench::copyToDisk(int records)
{
    std::vector<double> morrowpad, peer;
    if (auto run = startMorrowpad({.records = records}))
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
    add({.section = "Copy to durable record", .name = "CLIPBOARD taken to the history file replaced, " + recordsName(records),
         .unit = "ms", .morrowpad = spreadOf(morrowpad), .peer = peerSpread, .peerNote = peerNote, .goal = goal});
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
    if (auto run = startMorrowpad({.records = loaded}))
        grow(*run, morrowpad);
    if (auto run = startPeer(loaded))
        grow(*run, peer);

    std::string note;
    const auto complete = [&](const Growth& growth, const std::string& who) {
        if (growth.times.empty() || growth.times.size() == static_cast<std::size_t>(plan_.growthCopies))
            return;
        note = joined(note, who + " recorded only " + std::to_string(growth.times.size()) + " copies");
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

void DesktopBench::paste()
{
    std::vector<double> times;
    std::string note;
    testsupport::KeyRecorder recorder;
    if (auto run = startMorrowpad({.records = 1'000})) {
        for (int i = 0; i < plan_.pastes; ++i) {
            if (!run->list().show(keyboard_)) {
                note = "Super+` brought no frame of the list within the time-out, at step " + std::to_string(i + 1);
                break;
            }
            std::this_thread::sleep_for(betweenSteps);
            recorder.clear();
            const Clock::time_point pressed = keyboard_.press({XK_Return});
            if (!recorder.waitForPastes("CLIPBOARD", 1, 10s)) {
                note = "no text reached the focused program within the time-out, at step " + std::to_string(i + 1);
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

// Idle ----------------------------------------------------------------------------------------

void DesktopBench::idle()
{
    struct Samples {
        std::vector<double> hiddenPercent, hiddenWakeUps, shownPercent, shownWakeUps;

        void add(const IdleCost& cost, bool shown)
        {
            (shown ? shownPercent : hiddenPercent).push_back(cost.processorPercent);
            (shown ? shownWakeUps : hiddenWakeUps).push_back(cost.wakeUpsPerSecond);
        }
    };
    Samples morrowpad, peer;
    for (int i = 0; i < plan_.idleRuns; ++i) {
        // The list is on screen after start-up, as after the hotkey.
        if (auto run = startMorrowpad({}, false)) {
            morrowpad.add(idleCost(run->pid(), plan_.idleShown), true);
            if (run->list().hide(keyboard_)) {
                std::this_thread::sleep_for(settle);
                morrowpad.add(idleCost(run->pid(), plan_.idleHidden), false);
            }
        }
        // The peer starts without a window; its hide command would build one.
        if (auto run = startPeer(0)) {
            peer.add(idleCost(run->pid(), plan_.idleHidden), false);
            if (run->showWindow(true)) {
                std::this_thread::sleep_for(betweenSteps);
                peer.add(idleCost(run->pid(), plan_.idleShown), true);
            }
        }
    }
    std::vector<double> realtime;
    for (int i = 0; i < plan_.idleRuns; ++i)
        if (auto run = startMorrowpad({.config = "[app]\nrealtime = true\nrealtime_when_hide = true\nfps = 60\n"}))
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
}

std::vector<Figure> DesktopBench::run()
{
    progress("start-up");
    startUp();
    progress("hotkey to the list");
    for (const int records : {0, 1'000, 10'000})
        hotkey(records);
    progress("memory over " + std::to_string(plan_.memoryShows) + " shows");
    memoryOverShows();
    progress("redraws under the pointer");
    redraw();
    progress("copy to durable record");
    for (const int records : {0, 1'000, 10'000, 100'000})
        copyToDisk(records);
    progress("growth to " + recordsName(plan_.grownTo));
    growth();
    progress("paste");
    paste();
    progress("idle");
    idle();
    progress("done");
    return figures_;
}

} // namespace bench
