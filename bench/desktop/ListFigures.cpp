// The list: Super+` to its first frame, the memory many shows keep, and the cost of a redraw.
#include <thread>

#include "DesktopBench.h"
#include "FigureParts.h"
#include "ProcessUsage.h"
#include "SampleHistory.h"

namespace bench {

namespace {

// The history sizes the list is shown with.
constexpr int showRecords[] = {0, 1'000, 10'000};
// The list that redraws under the pointer, and the one large text put on top of it.
constexpr int redrawRecords = 100;
// Size of the one large entry for the second redraw pass, given to the program's start and written
// to the file for the peer.
constexpr std::size_t largeRecordBytes = 300'000;

// The shows of one program with one history, over every round.
struct Shows {
    // Every show of every round, appended so the spread covers all of them.
    std::vector<ShowTimes> times;
    std::string problem;
    // Escape presses that had to be repeated, summed over the rounds.
    int escapesRepeated = 0;

    // Runs one round of shows on a freshly started program; each round's failures are joined into
    // one problem text and that program's repeated Escapes are added to the total.
    void take(Subject& subject, Keyboard& keyboard, int shows)
    {
        std::string failed;
        const std::vector<ShowTimes> round = showTimes(subject, keyboard, shows, betweenSteps, failed);
        times.insert(times.end(), round.begin(), round.end());
        problem = joined(problem, failed);
        escapesRepeated += subject.list().escapesRepeated();
    }

    std::string note() const { return joined(problem, escapesNote(escapesRepeated)); }
};

} // namespace

void DesktopBench::hotkeys()
{
    // One Shows per history size for each program, indexed like showRecords.
    constexpr std::size_t histories = std::size(showRecords);
    Shows morrowpad[histories], peer[histories];
    // Each round starts a fresh program for every history size, Morrowpad before the peer; a
    // failed start only leaves that run's shows out.
    for (int round = 0; round < plan_.showRounds; ++round) {
        for (std::size_t i = 0; i < histories; ++i) {
            if (auto run = startMorrowpad({.records = showRecords[i]}))
                morrowpad[i].take(*run, keyboard_, plan_.showsPerRound);
            if (auto run = startPeer(showRecords[i], true))
                peer[i].take(*run, keyboard_, plan_.showsPerRound);
        }
    }

    const auto part = [](const Shows& shows, double ShowTimes::*of) { return spreadOf(valuesOf(shows.times, of)); };
    // Time from the map to the first frame, per show; ListWindow takes mapped no later than the
    // frame, so each value is at least zero.
    const auto drawn = [](const Shows& shows) {
        std::vector<double> values;
        for (const ShowTimes& time : shows.times)
            values.push_back(time.frame - time.mapped);
        return spreadOf(values);
    };
    // The empty history's median first-frame time sets the largest history's goal; e.g. a median
    // of 30 ms gives a limit of min(37.5, 50) = 37.5 ms.
    const double empty = medianOf(part(morrowpad[0], &ShowTimes::frame));
    for (std::size_t i = 0; i < histories; ++i) {
        Goal goal;
        // The empty history gets no goal, 1,000 records a fixed bound, and 10,000 records one
        // relative to the empty history, capped at 50.
        if (showRecords[i] == 1'000)
            goal = {Goal::Kind::LessThan, 35, "< 35"};
        if (showRecords[i] == 10'000)
            goal = {Goal::Kind::AtMost, std::min(1.25 * empty, 50.0),
                    "≤ 1.25× the empty history's (" + formatNumber(1.25 * empty, 1) + ") and < 50"};
        const std::string peerNote = peer[i].note();
        // The peer's note is prefixed only when it has one, so an empty peer note adds nothing to
        // the row.
        const std::string note = joined(morrowpad[i].note(), peerNote.empty() ? "" : "peer: " + peerNote);
        const std::string history = recordsName(showRecords[i]);
        add({.section = "Hotkey to the list", .name = "Super+` to the first frame of the list, " + history, .unit = "ms",
             .morrowpad = part(morrowpad[i], &ShowTimes::frame), .peer = part(peer[i], &ShowTimes::frame),
             .goal = goal, .note = note});
        add({.section = "Hotkey to the list", .name = "of which Super+` to the window mapped, " + history, .unit = "ms",
             .morrowpad = part(morrowpad[i], &ShowTimes::mapped), .peer = part(peer[i], &ShowTimes::mapped)});
        add({.section = "Hotkey to the list", .name = "of which the window mapped to its first frame, " + history,
             .unit = "ms", .morrowpad = drawn(morrowpad[i]), .peer = drawn(peer[i])});
    }
}

void DesktopBench::memoryOverShows()
{
    std::optional<ShowsMemory> morrowpad, peer;
    std::string morrowpadNote, peerNote;
    // Both programs start with 1,000 records and are shown plan_.memoryShows times; a failed start
    // leaves its optional empty and its rows blank.
    if (auto run = startMorrowpad({.records = 1'000})) {
        morrowpad = bench::memoryOverShows(*run, keyboard_, plan_.memoryShows, morrowpadNote);
        morrowpadNote = joined(morrowpadNote, escapesNote(run->list().escapesRepeated()));
    }
    if (auto run = startPeer(1'000)) {
        peer = bench::memoryOverShows(*run, keyboard_, plan_.memoryShows, peerNote);
        peerNote = joined(peerNote, escapesNote(run->list().escapesRepeated()));
    }

    const auto value = [](const std::optional<ShowsMemory>& memory, double ShowsMemory::*of) {
        // One measurement per program, so the spread is made from a single value.
        return memory ? spreadOf({(*memory).*of}) : Spread{};
    };
    const auto growth = [](const std::optional<ShowsMemory>& memory) {
        // Growth is the resident memory after the last show minus after the first; e.g. 42.0 and
        // 44.5 MiB give 2.5 MiB against the < 5 goal.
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
    // The large entry is written to a file so the peer can be given it through addFromFile;
    // Morrowpad gets it through its start options instead.
    const std::filesystem::path largeFile = files_ / "large.txt";
    files_.write("large.txt", largeText(largeRecordBytes));
    struct Sample {
        std::optional<RedrawCost> cost;
        double resident = 0;
    };
    // The redraw cost is sampled first and resident memory after it, so the memory reflects what
    // the pointer moves left behind.
    const auto measure = [this](Subject& subject) {
        Sample sample;
        sample.cost = redrawCost(subject, frames_, pointer_, plan_.redrawMoves);
        sample.resident = processTreeUsage(subject.pid()).residentMiB;
        return sample;
    };
    Sample morrowpad[2], peer[2];
    // Index 0 is the list of short entries alone, index 1 the same with the large entry added.
    for (int large = 0; large < 2; ++large) {
        // Morrowpad's list is on screen after its start.
        if (auto run = startMorrowpad({.records = redrawRecords, .largeRecord = large ? largeRecordBytes : 0}, false))
            morrowpad[large] = measure(*run);
        if (auto run = startPeer(redrawRecords)) {
            // The peer is measured only if the large entry was added where asked for and its list
            // came up; otherwise its sample keeps no cost and its rows stay blank.
            if ((!large || run->addFromFile(largeFile)) && run->list().show(keyboard_))
                peer[large] = measure(*run);
        }
    }

    const auto cost = [](const Sample& sample) {
        return sample.cost ? spreadOf({sample.cost->processorMs}) : Spread{};
    };
    const auto residentOver = [](const Sample (&samples)[2]) {
        // The difference needs both passes; if either is missing the row is left blank rather than
        // compared against zero.
        if (!samples[0].cost || !samples[1].cost)
            return Spread{};
        return derivedSpread(samples[1].resident - samples[0].resident);
    };
    std::string peerNote;
    // A missing short-list cost for the peer is reported with this note beside its row.
    if (!peer[0].cost)
        peerNote = "the peer drew no frame for most pointer moves over its list (its items show no hover state)";
    const std::string moves = std::to_string(plan_.redrawMoves) + " pointer moves";
    const std::string shortEntries = std::to_string(redrawRecords) + " short entries";
    add({.section = "Redraw", .name = "processor time per redraw, " + moves + " over the list of " + shortEntries,
         .unit = "ms", .decimals = 2, .morrowpad = cost(morrowpad[0]), .peer = cost(peer[0]), .note = peerNote});
    // The large-entry goal is twice the short list's median processor time per redraw; e.g. 0.40
    // ms gives a limit of 0.80 ms.
    const double limit = 2 * medianOf(cost(morrowpad[0]));
    add({.section = "Redraw", .name = "the same with one 300 KB entry on top of them", .unit = "ms", .decimals = 2,
         .morrowpad = cost(morrowpad[1]), .peer = cost(peer[1]),
         .goal = {Goal::Kind::AtMost, limit, "≤ 2× the short entries' (" + formatNumber(limit, 2) + ")"}});
    add({.section = "Redraw", .name = "resident with the 300 KB entry over without, after the moves", .unit = "MiB",
         .morrowpad = residentOver(morrowpad), .peer = residentOver(peer), .derived = true});
}

} // namespace bench
