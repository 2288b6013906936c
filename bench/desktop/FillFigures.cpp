// The fill after start: how long the list takes to make every entry once the program is
// ready, and how long the keyboard hook holds a key typed from the process start to the end
// of the fill.
#include <algorithm>
#include <thread>

#include "DesktopBench.h"
#include "FailedStarts.h"
#include "FigureParts.h"
#include "KeyRecorder.h"
#include "LetterTyping.h"
#include "WholeList.h"

namespace bench {

namespace {

using namespace std::chrono_literals;

constexpr const char* section = "The fill after start";
constexpr int fillRecords[] = {10'000, 100'000};
constexpr const char* notLogged = "fill end not logged (this build prints no line at the end of the list's fill)";

// What one start with letters typed from the process start to the fill's end gave; times in ms.
struct TypedStart {
    std::vector<double> letters; // each letter's press to its arrival
    double longest = 0;
    double longestFromStart = 0; // the longest letter's press from the process start
    double longestFromReady = 0; // and from ready (negative: before ready)
    double longestAfterReady = 0; // the longest of the letters pressed after ready
    double frame = 0, ready = 0; // the first frame and ready, from the process start
    std::optional<double> fill; // the fill's duration as its line gives it
    std::vector<double> stalls; // how long each stall of the hook lasted, as the program logged it
};

// Types letters from just before the program starts until its fill's line, or, from a build that
// prints none, until span after ready. Nullopt, and problem says why, when a step failed.
std::optional<TypedStart> typedStart(FrameWatch& frames, Keyboard& keyboard, testsupport::KeyRecorder& recorder,
                                     int records, std::optional<std::chrono::duration<double, std::milli>> span,
                                     std::string& problem)
{
    if (!keyboard.waitForFocus(recorder.window(), 5s)) {
        problem = "the recording client did not have the focus";
        return std::nullopt;
    }
    LetterTyping typing(keyboard, recorder);
    MorrowpadRun run(frames, {.records = records});
    if (!run.ready()) {
        problem = failedStart(run);
        return std::nullopt;
    }
    const Clock::time_point start = run.startedAt();
    const Clock::time_point ready = *run.readyAt();
    const auto done = [&] { return span ? Clock::now() - ready >= *span : run.fill().has_value(); };
    while (!done() && typing.problem().empty() && Clock::now() < ready + wholeListTimeout)
        std::this_thread::sleep_for(10ms);
    const std::vector<LetterTyping::Letter> letters = typing.stop();
    problem = typing.problem();
    if (problem.empty() && !done())
        problem = "the list was still being filled 5 minutes after the program was ready";
    if (!problem.empty())
        return std::nullopt;

    TypedStart typed{.frame = millisecondsBetween(start, *run.firstFrameAt()),
                     .ready = millisecondsBetween(start, ready),
                     .stalls = run.hookStalls()};
    if (!span)
        typed.fill = run.fill()->milliseconds;
    for (const LetterTyping::Letter& letter : letters) {
        // Those pressed before the program was there went straight through.
        if (letter.pressed < start)
            continue;
        typed.letters.push_back(letter.milliseconds);
        if (letter.milliseconds > typed.longest) {
            typed.longest = letter.milliseconds;
            typed.longestFromStart = millisecondsBetween(start, letter.pressed);
            typed.longestFromReady = millisecondsBetween(ready, letter.pressed);
        }
        if (letter.pressed >= ready)
            typed.longestAfterReady = std::max(typed.longestAfterReady, letter.milliseconds);
    }
    return typed;
}

// Where each start's longest hold fell, and the hook's stalls meanwhile.
std::string longestNote(const std::vector<TypedStart>& starts)
{
    std::string note;
    std::vector<double> stalls;
    for (const TypedStart& start : starts) {
        note = joined(note, formatNumber(start.longest, 0) + " ms pressed at " +
                                formatNumber(start.longestFromStart, 0) + " ms (first frame at " +
                                formatNumber(start.frame, 0) + ", ready at " + formatNumber(start.ready, 0) + ")");
        stalls.insert(stalls.end(), start.stalls.begin(), start.stalls.end());
    }
    if (note.empty())
        return "";
    note = "the longest of each start, ms from the process start: " + note;
    if (stalls.empty())
        return note + "; the program logged no stall of its keyboard hook";
    return note + "; the program logged " + std::to_string(stalls.size()) + " stall" + (stalls.size() > 1 ? "s" : "") +
           " of its keyboard hook (keys went on unasked until its main thread answered again), the longest " +
           formatNumber(*std::max_element(stalls.begin(), stalls.end()), 0) + " ms";
}

} // namespace

void DesktopBench::fillAfterStart()
{
    testsupport::KeyRecorder recorder;
    for (const int records : fillRecords) {
        std::string problem;
        // The fill alone, nothing pressed: from its line, or, from a build that prints none,
        // ready to the program going quiet.
        std::vector<double> durations, readyToEnd, quiet;
        for (int i = 0; i < plan_.fillStarts && problem.empty(); ++i) {
            MorrowpadRun run(frames_, {.records = records});
            if (!run.ready()) {
                problem = failedStart(run);
                break;
            }
            WholeListWatch watch(run);
            if (!watch.waitUntilWhole(Clock::now() + wholeListTimeout)) {
                problem = "the list was still being filled 5 minutes after the program was ready";
            } else if (const auto fill = watch.fill()) {
                durations.push_back(fill->milliseconds);
                readyToEnd.push_back(millisecondsBetween(*run.readyAt(), fill->at));
            } else {
                quiet.push_back(millisecondsBetween(*run.readyAt(), *watch.quietSince()));
            }
        }
        // The letters go on until the fill's line; without one, for as long as the fill took
        // above (the letters' own work keeps the program from going quiet).
        const bool logged = !durations.empty();
        std::optional<std::chrono::duration<double, std::milli>> span;
        if (!logged)
            span = std::chrono::duration<double, std::milli>(medianOf(spreadOf(quiet)));
        std::vector<TypedStart> typed;
        for (int i = 0; i < plan_.fillStarts && problem.empty(); ++i)
            if (auto start = typedStart(frames_, keyboard_, recorder, records, span, problem))
                typed.push_back(std::move(*start));

        const auto each = [&](double TypedStart::*value) { return spreadOf(valuesOf(typed, value)); };
        std::vector<double> withKeys, letters;
        for (const TypedStart& start : typed) {
            if (start.fill)
                withKeys.push_back(*start.fill);
            letters.insert(letters.end(), start.letters.begin(), start.letters.end());
        }
        std::string keysNote = problem;
        if (span && !quiet.empty())
            keysNote = joined(keysNote, std::string(notLogged) + ": letters were pressed until " +
                                            formatNumber(span->count(), 0) + " ms after ready, as long as the "
                                            "program took to go quiet after ready without them");
        const std::string history = recordsName(records);
        add({.section = section, .name = "the fill's duration, as the program's line gives it, " + history,
             .unit = "ms", .morrowpad = spreadOf(durations), .peerNote = "– (no such step)",
             .note = logged || quiet.empty() ? problem : joined(problem, notLogged)});
        add({.section = section, .name = "ready to the fill's end (its line read), " + history, .unit = "ms",
             .morrowpad = spreadOf(readyToEnd), .peerNote = "–"});
        add({.section = section,
             .name = "the fill's duration with a letter pressed about every 50 ms from the process start, " + history,
             .unit = "ms", .morrowpad = spreadOf(withKeys), .peerNote = "–"});
        add({.section = section,
             .name = "the longest hold of a letter by the keyboard hook from the process start to the fill's end (a "
                     "letter's press to its arrival at the focused program, the longest of each start), " + history,
             .unit = "ms", .morrowpad = each(&TypedStart::longest), .peerNote = "– (no keyboard hook)",
             .note = joined(keysNote, longestNote(typed))});
        add({.section = section,
             .name = "when that longest letter was pressed, from ready (negative: before ready), " + history,
             .unit = "ms", .decimals = 0, .morrowpad = each(&TypedStart::longestFromReady), .peerNote = "–"});
        add({.section = section,
             .name = "the longest hold of a letter pressed after ready, while the list fills (the longest of each "
                     "start), " + history,
             .unit = "ms", .morrowpad = each(&TypedStart::longestAfterReady), .peerNote = "–"});
        add({.section = section,
             .name = "every letter's press to its arrival from the process start to the fill's end, " + history,
             .unit = "ms", .morrowpad = spreadOf(letters), .peerNote = "–"});
    }
}

} // namespace bench
