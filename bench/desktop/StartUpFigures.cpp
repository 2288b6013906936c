// Start-up: the times to the first frame, to ready and to the whole list, and the memory after
// start, of today's build, the older one and the peer.
#include <thread>

#include "DesktopBench.h"
#include "FailedStarts.h"
#include "FigureParts.h"
#include "ProcessUsage.h"
#include "WholeList.h"

namespace bench {

namespace {

// The history sizes of the start-up figures: empty and a long-used one.
constexpr int startRecords[] = {0, 10'000};

// What the peer's own log tells of where its start-up goes.
std::string peerStartNote(const std::vector<PeerStartTimes>& starts)
{
    // With no timed peer starts, as when every start failed, there is no note.
    if (starts.empty())
        return "";
    // Given a pointer to one member of PeerStartTimes, gives that moment's median over all starts
    // in whole milliseconds.
    const auto median = [&](double PeerStartTimes::*part) {
        return formatNumber(spreadOf(valuesOf(starts, part)).median, 0);
    };
    return "the peer's own log (medians, ms from the process start): command socket listening " +
           median(&PeerStartTimes::listening) + ", configuration and global shortcut loaded " +
           median(&PeerStartTimes::configured) + ", history tab loaded " + median(&PeerStartTimes::historyLoaded) +
           ", clipboard monitor running " + median(&PeerStartTimes::monitorRunning);
}

} // namespace

void DesktopBench::Starts::addMemory(pid_t pid)
{
    const ProcessUsage usage = processTreeUsage(pid);
    resident.push_back(usage.residentMiB);
    peak.push_back(usage.peakResidentMiB);
    // The GL driver's resident share is read separately and taken from the total to give
    // outsideGl.
    outsideGl.push_back(usage.residentMiB - glDriverResidentMiB(pid));
}

DesktopBench::Starts DesktopBench::morrowpadStarts(int records, const std::string& program)
{
    Starts starts;
    // A non-empty program names the older build; the empty string starts today's build.
    const bool older = !program.empty();
    for (int i = 0; i < plan_.startUps; ++i) {
        MorrowpadRun run(frames_, {.records = records, .program = program});
        // The first failed start ends the series, keeping the figures of the starts before it and
        // saying why in problem.
        if (!run.ready()) {
            starts.problem = failedStart(run);
            break;
        }
        starts.frame.push_back(millisecondsBetween(run.startedAt(), *run.firstFrameAt()));
        starts.ready.push_back(millisecondsBetween(run.startedAt(), *run.readyAt()));
        // The older build makes every entry before it registers its hotkey.
        if (older) {
            starts.whole.push_back(starts.ready.back());
        } else {
            WholeListWatch watch(run);
            // A fill that has not ended by the deadline ends the series like a failed start.
            if (!watch.waitUntilWhole(Clock::now() + wholeListTimeout)) {
                starts.problem = "the list was still being filled 5 minutes after the program was ready";
                break;
            }
            // Only a logged fill gives a time. With records but no fill line, this start adds
            // nothing to whole, and wholeNote explains why.
            if (watch.fill()) {
                starts.whole.push_back(millisecondsBetween(run.startedAt(), watch.fill()->at));
            } else if (records == 0) {
                // Nothing to make: the list is whole when the program is ready.
                starts.whole.push_back(starts.ready.back());
                starts.wholeNote = "no fill line with an empty history: the figure is its ready";
            } else {
                starts.wholeNote = "fill end not logged (this build prints no line at the end of the list's "
                                   "fill): its memory was read 2 s after its processor time stopped growing";
            }
        }
        // Memory is read after settle, so it reflects the program at rest rather than in the
        // middle of its start.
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
        // Each start is timed (true), so it logs at debug level and its moments come from that
        // log, since the peer shows no window at start.
        PeerRun run(frames_, peerHistories_, records, true);
        if (!run.ready()) {
            starts.problem =
                "the peer did not start, or its log did not show it ready; " + keptLogNote("copyq", run.output());
            break;
        }
        // Ready is the later of the loaded history and the running monitor. The whole list counts
        // as made once the history tab's items are loaded.
        starts.ready.push_back(run.startTimes()->ready());
        starts.whole.push_back(run.startTimes()->historyLoaded);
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
    // The 10,000-record rows get goals against today's build's empty-history medians, and the
    // empty row's ready goal is set against the older build's empty ready.
    const double emptyReady = medianOf(spreadOf(starts.morrowpad[0].ready));
    const double emptyWhole = medianOf(spreadOf(starts.morrowpad[0].whole));
    // With no older build, baseline holds empty series, and this median goes unused because no
    // goal takes it.
    const double before = medianOf(spreadOf(starts.baseline[0].ready));
    const auto asLongAsEmpty = [](double empty) {
        // For example, an empty-history ready of 200 ms gives a limit of 260 ms for the
        // 10,000-record ready.
        return Goal{Goal::Kind::AtMost, 1.3 * empty, "≤ 1.3× the empty history's (" + formatNumber(1.3 * empty, 1) + ")"};
    };
    for (int i = 0; i < 2; ++i) {
        const Starts& morrowpad = starts.morrowpad[i];
        const Starts& baseline = starts.baseline[i];
        const Starts& peer = starts.peer[i];
        // The problems of all three programs are joined into one note, shown on the first-frame
        // and ready rows.
        std::string note = joined(morrowpad.problem, baseline.problem.empty() ? "" : "older build: " + baseline.problem);
        note = joined(note, peer.problem.empty() ? "" : "peer: " + peer.problem);
        const std::string history = " (" + recordsName(startRecords[i]) + ")";
        add({.section = "Start-up", .name = "process start to first frame shown" + history, .unit = "ms",
             .morrowpad = spreadOf(morrowpad.frame), .peerNote = "no window at start (it starts in the background)",
             .note = note, .baseline = optionalSpread(baseline.frame, withBaseline)});
        Goal goal;
        // At 10,000 records the ready goal is relative to the empty history. The empty row's goal
        // is two thirds of the older build's ready, so 300 ms gives a limit of 200 ms, and with no
        // older build it has no goal.
        if (i == 1)
            goal = asLongAsEmpty(emptyReady);
        else if (withBaseline)
            goal = {Goal::Kind::AtMost, 2 * before / 3, "≤ 2/3 of the older build's (" + formatNumber(2 * before / 3, 1) + ")"};
        add({.section = "Start-up", .name = "process start to ready: hotkey and clipboard registered" + history,
             .unit = "ms", .morrowpad = spreadOf(morrowpad.ready), .peer = spreadOf(peer.ready), .goal = goal,
             .note = joined(peerStartNote(peer.peerParts), note), .baseline = optionalSpread(baseline.ready, withBaseline)});
        // The whole-list row has a goal only at 10,000 records, and its note is Morrowpad's fill
        // note rather than the joined problems.
        add({.section = "Start-up", .name = "process start to the whole list made" + history, .unit = "ms",
             .morrowpad = spreadOf(morrowpad.whole), .peer = spreadOf(peer.whole),
             .goal = i == 1 ? asLongAsEmpty(emptyWhole) : Goal{}, .note = morrowpad.wholeNote,
             .baseline = optionalSpread(baseline.whole, withBaseline)});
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
        // The limit is 25 MiB below the older build's empty-history median, so 120 MiB gives 95
        // MiB.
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
    add({.section = "Memory", .name = "resident after start with the whole list made, settled (10,000 records)",
         .unit = "MiB", .morrowpad = spreadOf(morrowpad[1].resident), .peer = spreadOf(peer[1].resident),
         .note = morrowpad[1].wholeNote, .baseline = optionalSpread(baseline[1].resident, withBaseline)});
    // Takes one program's pair of series, empty and 10,000 records, by reference to its array of
    // two.
    const auto perRecord = [](const Starts (&program)[2]) {
        // The growth from the empty history to 10,000 records is turned from MiB into KiB and
        // shared among the records. For example, 40 MiB more gives 40 × 1024 / 10,000 ≈ 4.10 KiB.
        const double grown = medianOf(spreadOf(program[1].resident)) - medianOf(spreadOf(program[0].resident));
        return derivedSpread(grown * 1024 / startRecords[1]);
    };
    // derived marks the row so that its cells show only the median and its goal is judged on the
    // median alone.
    add({.section = "Memory", .name = "resident per record at 10,000 records (that row less the empty one's, per record)",
         .unit = "KiB", .decimals = 2, .morrowpad = perRecord(morrowpad), .peer = perRecord(peer),
         .goal = {Goal::Kind::AtMost, 4, "≤ 4"},
         .baseline = withBaseline ? std::optional(perRecord(baseline)) : std::nullopt, .derived = true});
    add({.section = "Memory", .name = "peak resident after start (empty history)", .unit = "MiB",
         .morrowpad = spreadOf(morrowpad[0].peak), .peer = spreadOf(peer[0].peak),
         .baseline = optionalSpread(baseline[0].peak, withBaseline)});
}

} // namespace bench
