#include "Copies.h"

#include <thread>

namespace bench {

namespace {

using namespace std::chrono_literals;

// The whole 100,000-record history is rewritten per copy; well above what that takes here.
constexpr auto durableTimeout = 60s;

} // namespace

CopyTexts::Copy CopyTexts::next()
{
    return next(samples_.next());
}

CopyTexts::Copy CopyTexts::next(const std::string& text)
{
    Copy copy;
    copy.marker = "bench copy " + std::to_string(++count_) + ":";
    copy.text = copy.marker + " " + text;
    return copy;
}

std::optional<CopyTimes> copyOnce(Subject& subject, ClipboardOwner& owner, CopyTexts::Copy copy,
                                  std::chrono::milliseconds timeout)
{
    FileWatch& file = subject.historyFile();
    file.discardWrites();
    const std::size_t replacementsBefore = file.replacementsRead();
    const std::optional<std::size_t> savesBefore = subject.savesReported();
    const Clock::time_point copied = owner.copy(std::move(copy.text));
    // A save of something else (settings, a timer) is not the copy: wait for the one that is.
    std::optional<Clock::time_point> written;
    do
        written = file.waitForWrite(timeout);
    while (written && !fileContains(file.file(), copy.marker));
    if (!written)
        return std::nullopt;
    CopyTimes times{.replaced = millisecondsBetween(copied, *written)};
    if (!savesBefore)
        return times;
    // Saves are made one after another, each renaming its file into place: the one with the copy
    // is reported after those of the renames before it.
    const std::size_t save = *savesBefore + (file.replacementsRead() - replacementsBefore) - 1;
    const auto saved = subject.waitForSaveReported(save, timeout);
    if (!saved)
        return std::nullopt;
    times.durable = millisecondsBetween(copied, *saved);
    return times;
}

std::vector<CopyTimes> copyToDisk(Subject& subject, ClipboardOwner& owner, CopyTexts& texts, int copies,
                                  std::chrono::milliseconds pause)
{
    std::vector<CopyTimes> times;
    for (int i = 0; i < copies; ++i) {
        const auto copy = copyOnce(subject, owner, texts.next(), durableTimeout);
        if (!copy)
            break;
        times.push_back(*copy);
        std::this_thread::sleep_for(pause);
    }
    return times;
}

std::vector<double> replacedTimes(const std::vector<CopyTimes>& copies)
{
    std::vector<double> times;
    for (const CopyTimes& copy : copies)
        times.push_back(copy.replaced);
    return times;
}

std::vector<double> durableTimes(const std::vector<CopyTimes>& copies)
{
    std::vector<double> times;
    for (const CopyTimes& copy : copies)
        if (copy.durable)
            times.push_back(*copy.durable);
    return times;
}

} // namespace bench
