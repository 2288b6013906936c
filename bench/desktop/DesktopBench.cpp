/*
 * Runs the benchmark as a fixed table of steps, each a member that starts the programs, measures
 * them and adds figures. run walks the table in order, skips steps the plan does not take and
 * tracks the highest one-minute load seen. startMorrowpad and startPeer return null on a failed
 * start and keep a problem text, which add joins to the note of any figure left without samples.
 * Steps share keyboard_ for presses and frames_ for window events.
 */
#include "DesktopBench.h"

#include <algorithm>
#include <thread>

#include <X11/keysym.h>

#include "FailedStarts.h"
#include "FigureParts.h"
#include "KeyRecorder.h"
#include "MachineDescription.h"
#include "ProcessUsage.h"
#include "WholeList.h"

namespace bench {

namespace {

using namespace std::chrono_literals;

} // namespace

std::string recordsName(int records)
{
    // Zero records is named as the empty history rather than as a count.
    if (records == 0)
        return "empty history";
    return formatNumber(records, 0) + " records";
}

const std::vector<DesktopBench::Step>& DesktopBench::steps()
{
    // Built once on first call; the order here is the order run takes the steps in.
    static const std::vector<Step> steps = {
        {"start-up", "start-up", &DesktopBench::startUp},
        {"hotkey", "hotkey to the list", &DesktopBench::hotkeys},
        {"shows-memory", "memory over many shows", &DesktopBench::memoryOverShows},
        {"redraw", "redraws under the pointer", &DesktopBench::redraw},
        {"copy", "copy to the history file", &DesktopBench::copies},
        {"growth", "growth to 10,000 records", &DesktopBench::growth},
        {"hidden-copies", "memory over copies with the list hidden", &DesktopBench::memoryOverCopies},
        {"fill", "the fill after start", &DesktopBench::fillAfterStart},
        {"large-copy", "a very large copy", &DesktopBench::largeCopy},
        {"large-history", "a start with one very large record", &DesktopBench::largeHistoryStart},
        {"paste", "paste", &DesktopBench::paste},
        {"idle", "idle", &DesktopBench::idle},
    };
    return steps;
}

DesktopBench::DesktopBench(Plan plan, std::string baselineProgram)
    : plan_(std::move(plan)), baselineProgram_(std::move(baselineProgram))
{
}

Figure& DesktopBench::add(Figure figure)
{
    // Only a figure with no samples gets the problem text; a partial spread keeps its note as is.
    if (figure.morrowpad.count == 0)
        figure.note = joined(figure.note, morrowpadProblem_);
    // A peer left empty (not measured) gets no problem text; only a measured peer with no samples
    // does.
    if (figure.peer && figure.peer->count == 0)
        figure.note = joined(figure.note, peerProblem_);
    figures_.push_back(std::move(figure));
    // The reference stays valid only until the next add, since push_back may move the vector.
    return figures_.back();
}

std::unique_ptr<MorrowpadRun> DesktopBench::startMorrowpad(const MorrowpadStart& start, bool hide)
{
    // Returns null without starting when morrowpadFailedWith reports these records.
    if (morrowpadFailedWith(start.records))
        return nullptr;
    auto run = std::make_unique<MorrowpadRun>(frames_, start);
    if (!run->ready()) {
        morrowpadProblem_ = failedStart(*run);
        // Recorded only for a failed start; the timeouts and failed hides below leave later starts
        // free to try again.
        morrowpadFailedAt_ = start.records;
        return nullptr;
    }
    // Measured with the list still filling, a figure would include the fill's frames, or the
    // rest of the list made at once by a show or a step. An empty list is whole at once.
    const bool empty = start.records == 0 && start.largeRecord == 0;
    // A wait that ends without a whole list returns null, and the run is dropped.
    if (!empty && !WholeListWatch(*run).waitUntilWhole(Clock::now() + wholeListTimeout)) {
        morrowpadProblem_ = "the list was still being filled 5 minutes after the program was ready";
        return nullptr;
    }
    if (hide && !run->list().hide(keyboard_)) {
        morrowpadProblem_ = "Escape did not hide the list after start-up";
        return nullptr;
    }
    // Every returned run has had settle to go quiet before it is measured.
    std::this_thread::sleep_for(settle);
    return run;
}

std::unique_ptr<PeerRun> DesktopBench::startPeer(int records, bool shown)
{
    // Once the peer fails at some size, every later request with at least as many records is
    // refused without a start.
    if (peerFailedAt_ && records >= *peerFailedAt_)
        return nullptr;
    auto run = std::make_unique<PeerRun>(frames_, peerHistories_, records);
    if (!run->ready()) {
        peerProblem_ = "the peer did not start or take its history; " + keptLogNote("copyq", run->output());
        peerFailedAt_ = records;
        return nullptr;
    }
    std::this_thread::sleep_for(settle);
    // A failed show or hide returns null but does not set peerFailedAt_, so later starts still
    // try.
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

// Paste ---------------------------------------------------------------------------------------

void DesktopBench::paste()
{
    std::vector<double> times;
    std::string note;
    // One recorder for all steps; it is cleared before each Enter so waitForPastes counts only
    // that step's paste.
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
            // A failure ends the loop, so times holds only the pastes before it and the note names
            // the step that failed.
            if (!recorder.waitForPastes("CLIPBOARD", 1, 10s)) {
                note = "no text reached the focused program within the time-out, at step " + std::to_string(i + 1);
                break;
            }
            times.push_back(millisecondsBetween(pressed, Clock::now()));
            // Its result is not checked; the pause after it runs either way.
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

        // Each call puts one sample into either the shown or the hidden pair, by the flag.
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
            // Measured shown first, since this start keeps the list on screen; the hidden sample
            // follows only when Escape hides it.
            morrowpad.add(idleCost(run->pid(), plan_.idleShown), true);
            if (run->list().hide(keyboard_)) {
                std::this_thread::sleep_for(settle);
                morrowpad.add(idleCost(run->pid(), plan_.idleHidden), false);
            }
        }
        // The peer starts without a window; its hide command would build one.
        if (auto run = startPeer(0)) {
            // The peer goes the other way: hidden first, then shown only when showWindow succeeds.
            peer.add(idleCost(run->pid(), plan_.idleHidden), false);
            if (run->showWindow(true)) {
                std::this_thread::sleep_for(betweenSteps);
                peer.add(idleCost(run->pid(), plan_.idleShown), true);
            }
        }
    }
    std::vector<double> realtime;
    // Only processor use is sampled in these runs, each for the shown duration, with a config that
    // keeps the frame loop running.
    for (int i = 0; i < plan_.idleRuns; ++i)
        if (auto run = startMorrowpad({.config = "[app]\nrealtime = true\nrealtime_when_hide = true\nfps = 60\n"}))
            realtime.push_back(idleCost(run->pid(), plan_.idleShown).processorPercent);

    const std::string hidden = std::to_string(plan_.idleHidden.count()) + " s with the window hidden";
    const std::string shown = std::to_string(plan_.idleShown.count()) + " s with the window shown";
    const Goal zero{Goal::Kind::Zero, 0, "0"};
    // Figures for both programs use the same sample vectors, so a program whose starts all failed
    // has an empty spread and gets its problem note in add.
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
    for (const Step& step : steps()) {
        if (!plan_.takes(step.name))
            continue;
        // Sampled before each step taken and once after the last, so highestLoad_ covers the whole
        // run.
        highestLoad_ = std::max(highestLoad_, oneMinuteLoad());
        progress(step.title);
        (this->*step.take)();
    }
    highestLoad_ = std::max(highestLoad_, oneMinuteLoad());
    progress("done");
    // Returns a copy; figures_ keeps every figure added.
    return figures_;
}

} // namespace bench
