// The fill after start: how long the list takes to make every entry once the program is
// ready, and how long the keyboard hook keeps a key meanwhile.
#include <algorithm>
#include <functional>
#include <thread>

#include <X11/keysym.h>

#include "DesktopBench.h"
#include "FailedStarts.h"
#include "FigureParts.h"
#include "KeyRecorder.h"
#include "WholeList.h"

namespace bench {

namespace {

using namespace std::chrono_literals;

constexpr const char* section = "The fill after start";
constexpr int fillRecords[] = {10'000, 100'000};
// A key about every third frame, as a user typing on.
constexpr auto keyInterval = 50ms;
// A key that takes longer than this did not come through at all.
constexpr auto keyTimeout = 10s;
constexpr const char* notLogged = "fill end not logged (this build prints no line at the end of the list's fill)";

// Presses a letter every keyInterval, each once the one before and its release have arrived,
// until done() or the deadline; each press timed to its arrival at the recorder. False, and
// problem says why, when a key did not arrive or the deadline came.
bool pressLetters(Keyboard& keyboard, testsupport::KeyRecorder& recorder, const std::function<bool()>& done,
                  Clock::time_point deadline, std::vector<double>& keys, std::string& problem)
{
    while (!done()) {
        if (Clock::now() >= deadline) {
            problem = "the list was still being filled 5 minutes after the program was ready";
            return false;
        }
        recorder.clear();
        const Clock::time_point pressed = keyboard.press({XK_a});
        if (!recorder.waitForKeys(1, keyTimeout)) {
            problem = "a letter pressed during the fill never reached the focused program";
            return false;
        }
        keys.push_back(millisecondsBetween(pressed, Clock::now()));
        if (!recorder.waitForKeys(2, keyTimeout)) {
            problem = "a letter's release during the fill never reached the focused program";
            return false;
        }
        std::this_thread::sleep_until(pressed + keyInterval);
    }
    return true;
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
        const auto span = std::chrono::duration<double, std::milli>(medianOf(spreadOf(quiet)));
        std::vector<double> withKeys, longest, keys;
        for (int i = 0; i < plan_.fillStarts && problem.empty(); ++i) {
            if (!keyboard_.waitForFocus(recorder.window(), 5s)) {
                problem = "the recording client did not have the focus";
                break;
            }
            MorrowpadRun run(frames_, {.records = records});
            if (!run.ready()) {
                problem = failedStart(run);
                break;
            }
            const Clock::time_point ready = *run.readyAt();
            const auto done = [&] {
                return logged ? run.fill().has_value() : Clock::now() - ready >= span;
            };
            std::vector<double> startKeys;
            if (!pressLetters(keyboard_, recorder, done, ready + wholeListTimeout, startKeys, problem))
                break;
            if (logged)
                withKeys.push_back(run.fill()->milliseconds);
            if (!startKeys.empty())
                longest.push_back(*std::max_element(startKeys.begin(), startKeys.end()));
            keys.insert(keys.end(), startKeys.begin(), startKeys.end());
        }

        std::string keysNote = problem;
        if (!logged && !quiet.empty())
            keysNote = joined(keysNote, std::string(notLogged) + ": letters were pressed for " +
                                            formatNumber(span.count(), 0) + " ms after ready, as long as the "
                                            "program took to go quiet after ready without them");
        const std::string history = recordsName(records);
        add({.section = section, .name = "the fill's duration, as the program's line gives it, " + history,
             .unit = "ms", .morrowpad = spreadOf(durations), .peerNote = "– (no such step)",
             .note = logged || quiet.empty() ? problem : joined(problem, notLogged)});
        add({.section = section, .name = "ready to the fill's end (its line read), " + history, .unit = "ms",
             .morrowpad = spreadOf(readyToEnd), .peerNote = "–"});
        add({.section = section, .name = "the fill's duration with a letter pressed about every 50 ms, " + history,
             .unit = "ms", .morrowpad = spreadOf(withKeys), .peerNote = "–"});
        add({.section = section,
             .name = "the longest answer of the keyboard hook during the fill (a letter's press to its arrival at the "
                     "focused program, the longest of each start), " + history,
             .unit = "ms", .morrowpad = spreadOf(longest), .peerNote = "– (no keyboard hook)", .note = keysNote});
        add({.section = section, .name = "every letter's press to its arrival during the fill, " + history,
             .unit = "ms", .morrowpad = spreadOf(keys), .peerNote = "–"});
    }
}

} // namespace bench
