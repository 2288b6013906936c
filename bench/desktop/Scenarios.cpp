#include "Scenarios.h"

#include <thread>

#include "FigureParts.h"
#include "ProcessUsage.h"

namespace bench {

namespace {

using namespace std::chrono_literals;

// A move over a list that redraws on hover draws within this even on a slow build.
constexpr auto redrawTimeout = 2s;
// Shows for memory come quickly one after another, as a user going through the list does.
constexpr auto showsPause = 100ms;

double residentMiB(const Subject& subject)
{
    return processTreeUsage(subject.pid()).residentMiB;
}

// Shows the list with Super+` and hides it with Escape, shows times, pausing after each hide;
// shown(i, times) runs while it is on screen. False, and problem says why, when a step failed.
template <typename Shown>
bool showRepeatedly(Subject& subject, Keyboard& keyboard, int shows, std::chrono::milliseconds pause,
                    std::string& problem, Shown shown)
{
    for (int i = 0; i < shows; ++i) {
        const auto times = subject.list().show(keyboard);
        if (!times) {
            problem = "Super+` brought no frame of the list within the time-out, at show " + std::to_string(i + 1);
            return false;
        }
        shown(i, *times);
        if (!subject.list().hide(keyboard)) {
            problem = "Escape did not hide the list within the time-out, at show " + std::to_string(i + 1);
            return false;
        }
        std::this_thread::sleep_for(pause);
    }
    return true;
}

} // namespace

std::vector<ShowTimes> showTimes(Subject& subject, Keyboard& keyboard, int shows, std::chrono::milliseconds pause,
                                 std::string& problem)
{
    std::vector<ShowTimes> times;
    showRepeatedly(subject, keyboard, shows, pause, problem, [&](int, const ShowTimes& shown) {
        times.push_back(shown);
        std::this_thread::sleep_for(pause);
    });
    return times;
}

std::optional<ShowsMemory> memoryOverShows(Subject& subject, Keyboard& keyboard, int shows, std::string& problem)
{
    ShowsMemory memory;
    const bool complete = showRepeatedly(subject, keyboard, shows, showsPause, problem, [&](int i, const ShowTimes&) {
        if (i != 0 && i + 1 != shows) {
            std::this_thread::sleep_for(showsPause);
            return;
        }
        std::this_thread::sleep_for(settle);
        (i == 0 ? memory.afterFirst : memory.afterLast) = residentMiB(subject);
    });
    if (!complete)
        return std::nullopt;
    return memory;
}

std::optional<RedrawCost> redrawCost(Subject& subject, FrameWatch& frames, Pointer& pointer, int moves)
{
    const unsigned long window = subject.list().window();
    const auto area = pointer.areaOf(window);
    if (!area)
        return std::nullopt;
    // Over the first entries, where both programs put the newest texts.
    const int x = area->x + area->width / 2;
    const int ys[] = {area->y + area->height / 10, area->y + area->height * 3 / 10};
    pointer.moveTo(x, ys[1]);
    std::this_thread::sleep_for(settle);
    const double before = threadRunSeconds(subject.pid());
    RedrawCost cost;
    int missed = 0;
    for (int i = 0; i < moves && missed < 3; ++i) {
        frames.discardFrames();
        pointer.moveTo(x, ys[i % 2]);
        // A program that draws nothing on pointer moves is given up on after a few.
        if (frames.waitForFrame(window, redrawTimeout)) {
            ++cost.redraws;
            missed = 0;
        } else {
            ++missed;
        }
    }
    const double after = threadRunSeconds(subject.pid());
    if (cost.redraws < moves / 2)
        return std::nullopt;
    cost.processorMs = 1000 * (after - before) / cost.redraws;
    return cost;
}

IdleCost idleCost(pid_t pid, std::chrono::seconds duration)
{
    const ProcessUsage before = processTreeUsage(pid);
    std::this_thread::sleep_for(duration);
    const ProcessUsage after = processTreeUsage(pid);
    const double seconds = static_cast<double>(duration.count());
    return {100.0 * (after.processorSeconds - before.processorSeconds) / seconds,
            (after.wakeUps - before.wakeUps) / seconds};
}

} // namespace bench
