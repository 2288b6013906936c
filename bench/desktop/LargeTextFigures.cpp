// Very large texts: a 50 MB copy and what follows it, and a start with one 200 MB record.
#include <filesystem>
#include <thread>

#include "DesktopBench.h"
#include "FailedStarts.h"
#include "FigureParts.h"
#include "JsonReferences.h"
#include "ProcessUsage.h"
#include "SampleHistory.h"
#include "WholeList.h"

namespace bench {

namespace {

using namespace std::chrono_literals;

constexpr std::size_t largeCopyBytes = 50'000'000;
// The history the large copy is made onto, with the list hidden.
constexpr int largeCopyRecords = 1'000;
// A save of the large copy, or a show of it, by a slow build; this only guards against a hang.
constexpr auto largeCopyTimeout = 2min;
constexpr std::size_t largeRecordBytes = 200'000'000;
constexpr auto largeStartTimeout = std::chrono::minutes(10);
// Times the harness reads the large history file itself each way, for reference.
constexpr int referenceLoads = 3;

// What one run with the large copy gave.
struct LargeCopy {
    std::optional<CopyTimes> large, next;
    std::optional<ShowTimes> show;
    // Peak resident memory (MiB) above the resident memory before the copy, after the two
    // copies were saved and after the show.
    std::optional<double> peakSaved, peakShown;
};

LargeCopy copyLarge(Subject& subject, ClipboardOwner& owner, CopyTexts& texts, Keyboard& keyboard,
                    const std::string& text)
{
    LargeCopy result;
    const double before = processTreeUsage(subject.pid()).residentMiB;
    result.large = copyOnce(subject, owner, texts.next(text), largeCopyTimeout);
    if (!result.large)
        return result;
    result.next = copyOnce(subject, owner, texts.next(), largeCopyTimeout);
    const auto peakAbove = [&] { return processTreeUsage(subject.pid()).peakResidentMiB - before; };
    result.peakSaved = peakAbove();
    std::this_thread::sleep_for(betweenSteps);
    result.show = subject.list().show(keyboard, largeCopyTimeout);
    result.peakShown = peakAbove();
    if (result.show) {
        std::this_thread::sleep_for(betweenSteps);
        subject.list().hide(keyboard);
    }
    return result;
}

// The harness's own reads of the large history file, each way referenceLoads times.
struct References {
    std::vector<double> read, sax, fast, tree;

    void take(const std::filesystem::path& file)
    {
        for (int load = 0; load < referenceLoads; ++load) {
            read.push_back(readWhole(file));
            sax.push_back(readAndPassSax(file));
            fast.push_back(readAndParseFast(file));
            tree.push_back(readAndParseTree(file));
        }
    }
};

} // namespace

void DesktopBench::largeCopy()
{
    const std::string text = largeText(largeCopyBytes);
    std::vector<LargeCopy> morrowpad, peer;
    std::string failures; // why Morrowpad did not record a large copy, from its log
    for (int i = 0; i < plan_.largeCopies; ++i) {
        if (auto run = startMorrowpad({.records = largeCopyRecords})) {
            morrowpad.push_back(copyLarge(*run, owner_, texts_, keyboard_, text));
            if (!morrowpad.back().large && !run->clipboardFailure().empty())
                failures = joined(failures, "`" + run->clipboardFailure() + "`");
        }
        if (auto run = startPeer(largeCopyRecords, true))
            peer.push_back(copyLarge(*run, owner_, texts_, keyboard_, text));
    }

    // The values of one part of the runs, where the run got that far.
    const auto part = [](const std::vector<LargeCopy>& runs, auto of) {
        std::vector<double> values;
        for (const LargeCopy& run : runs)
            if (const std::optional<double> value = of(run))
                values.push_back(*value);
        return spreadOf(values);
    };
    const auto replaced = [](std::optional<CopyTimes> LargeCopy::*copy) {
        return [copy](const LargeCopy& run) { return (run.*copy) ? std::optional((run.*copy)->replaced) : std::nullopt; };
    };
    const auto durable = [](std::optional<CopyTimes> LargeCopy::*copy) {
        return [copy](const LargeCopy& run) { return (run.*copy) ? (run.*copy)->durable : std::nullopt; };
    };
    const auto show = [](const LargeCopy& run) { return run.show ? std::optional(run.show->frame) : std::nullopt; };
    const auto peak = [](std::optional<double> LargeCopy::*when) {
        return [when](const LargeCopy& run) { return run.*when; };
    };
    std::string note;
    const auto complete = [&](const std::vector<LargeCopy>& runs, const std::string& who) {
        for (const LargeCopy& run : runs) {
            if (!run.large)
                note = joined(note, who + ": the large copy was not saved within 2 minutes");
            else if (!run.show)
                note = joined(note, who + ": Super+` brought no frame of the list within 2 minutes after the copies");
        }
    };
    complete(morrowpad, "Morrowpad");
    if (!failures.empty())
        note = joined(note, "Morrowpad's log: " + failures);
    complete(peer, "the peer");

    const char* section = "A 50 MB copy";
    const char* peerDurable = "– (its last step is the rename)";
    add({.section = section, .name = "the 50 MB copy: CLIPBOARD taken to the history file replaced", .unit = "ms",
         .decimals = 0, .morrowpad = part(morrowpad, replaced(&LargeCopy::large)),
         .peer = part(peer, replaced(&LargeCopy::large)), .note = note});
    add({.section = section, .name = "the 50 MB copy: CLIPBOARD taken to the save durable", .unit = "ms",
         .decimals = 0, .morrowpad = part(morrowpad, durable(&LargeCopy::large)), .peerNote = peerDurable,
         .goal = {Goal::Kind::AtMost, 3'000, "≤ 3,000"}});
    add({.section = section, .name = "the next copy, a short text once the 50 MB one is saved: to the file replaced",
         .unit = "ms", .decimals = 0, .morrowpad = part(morrowpad, replaced(&LargeCopy::next)),
         .peer = part(peer, replaced(&LargeCopy::next))});
    add({.section = section, .name = "the next copy: to the save durable", .unit = "ms", .decimals = 0,
         .morrowpad = part(morrowpad, durable(&LargeCopy::next)), .peerNote = peerDurable,
         .goal = {Goal::Kind::AtMost, 1'500, "≤ 1,500"}});
    add({.section = section, .name = "Super+` to the first frame of the list after them", .unit = "ms",
         .decimals = 0, .morrowpad = part(morrowpad, show), .peer = part(peer, show), .goal = {Goal::Kind::AtMost, 500, "≤ 500"}});
    add({.section = section, .name = "peak resident above the resident before the copy, once both copies are saved",
         .unit = "MiB", .decimals = 0, .morrowpad = part(morrowpad, peak(&LargeCopy::peakSaved)),
         .peer = part(peer, peak(&LargeCopy::peakSaved))});
    add({.section = section, .name = "the same after the show", .unit = "MiB", .decimals = 0,
         .morrowpad = part(morrowpad, peak(&LargeCopy::peakShown)), .peer = part(peer, peak(&LargeCopy::peakShown)),
         .goal = {Goal::Kind::AtMost, 200, "≤ 200"}});
}

void DesktopBench::largeHistoryStart()
{
    std::vector<double> frame, ready, peak;
    References references;
    double fileMiB = 0;
    std::string note;
    for (int i = 0; i < plan_.largeHistoryStarts && note.empty(); ++i) {
        MorrowpadRun run(frames_, {.largeRecord = largeRecordBytes, .startTimeout = largeStartTimeout});
        const std::filesystem::path file = run.historyFile().file();
        fileMiB = static_cast<double>(std::filesystem::file_size(file)) / (1024 * 1024);
        if (!run.ready()) {
            note = failedStart(run);
        } else {
            frame.push_back(millisecondsBetween(run.startedAt(), *run.firstFrameAt()));
            ready.push_back(millisecondsBetween(run.startedAt(), *run.readyAt()));
            if (WholeListWatch(run).waitUntilWhole(Clock::now() + wholeListTimeout)) {
                std::this_thread::sleep_for(settle);
                peak.push_back(processTreeUsage(run.pid()).peakResidentMiB);
                // With the program idle (a start that failed may still be reading the file); the
                // file is in the page cache for all alike.
                if (references.read.empty())
                    references.take(file);
            } else {
                note = "the list was still being made 5 minutes after the program was ready";
            }
        }
    }

    const char* section = "A start with one 200 MB record";
    const char* peerNote = "– (Morrowpad only)";
    // The goal is set by the fast parser: a program's load of the file is held to what reading
    // and parsing it well costs, not to a slow parse.
    const double limit = 3 * medianOf(spreadOf(references.fast));
    const Goal threeReads{Goal::Kind::AtMost, limit,
                          "≤ 3× reading it and parsing it with simdjson (" + formatNumber(limit, 0) + ")"};
    const auto reference = [&](const std::string& name, const std::vector<double>& times) {
        add({.section = section, .name = name, .unit = "ms", .decimals = 0, .morrowpad = spreadOf(times),
             .peerNote = peerNote});
    };
    reference("reading the history file (" + formatNumber(fileMiB, 0) + " MiB) whole and nothing else, for reference",
              references.read);
    reference("reading it and passing over it with nlohmann::json's SAX parser (no tree), for reference",
              references.sax);
    reference("reading it and parsing it with simdjson (into its DOM): the goals' reference", references.fast);
    reference("reading it and parsing it into a JSON tree with nlohmann::json, for reference", references.tree);
    add({.section = section, .name = "process start to ready", .unit = "ms", .decimals = 0,
         .morrowpad = spreadOf(ready), .peerNote = peerNote, .goal = threeReads, .note = note});
    add({.section = section, .name = "process start to the list shown (its first frame)", .unit = "ms", .decimals = 0,
         .morrowpad = spreadOf(frame), .peerNote = peerNote, .goal = threeReads});
    add({.section = section, .name = "peak resident after start", .unit = "MiB", .decimals = 0,
         .morrowpad = spreadOf(peak), .peerNote = peerNote,
         .goal = {Goal::Kind::AtMost, 3 * fileMiB, "≤ 3× the file's size (" + formatNumber(3 * fileMiB, 0) + ")"}});
}

} // namespace bench
