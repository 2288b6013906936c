#include "Scenarios.h"

#include <thread>

#include "ProcessUsage.h"

namespace bench {

namespace {

using namespace std::chrono_literals;

// The whole 100,000-record history is rewritten per copy; well above what that takes here.
constexpr auto durableTimeout = 60s;

} // namespace

CopyTexts::Copy CopyTexts::next()
{
    Copy copy;
    copy.marker = "bench copy " + std::to_string(++count_) + ":";
    copy.text = copy.marker + " " + samples_.next();
    return copy;
}

std::vector<double> copyToDisk(Subject& subject, ClipboardOwner& owner, CopyTexts& texts, int copies,
                               std::chrono::milliseconds pause)
{
    std::vector<double> times;
    FileWatch& file = subject.historyFile();
    for (int i = 0; i < copies; ++i) {
        const CopyTexts::Copy copy = texts.next();
        file.discardWrites();
        const Clock::time_point copied = owner.copy(copy.text);
        // A save of something else (settings, a timer) is not the copy: wait for the one that is.
        std::optional<Clock::time_point> written;
        do
            written = file.waitForWrite(durableTimeout);
        while (written && !fileContains(file.file(), copy.marker));
        if (!written)
            break;
        times.push_back(millisecondsBetween(copied, *written));
        std::this_thread::sleep_for(pause);
    }
    return times;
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
