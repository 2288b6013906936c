// Copies: each to the history file replaced and to the save durable, many back to back, and the
// memory many copies leave behind with the list hidden.
#include <thread>

#include "DesktopBench.h"
#include "FigureParts.h"
#include "ProcessUsage.h"

namespace bench {

namespace {

using namespace std::chrono_literals;

constexpr const char* copySection = "Copy to the saved history";
// The history the copies with the list hidden start from.
constexpr int hiddenCopiesRecords = 1'000;

// The peer replaces its file as Morrowpad does but does not sync the folder after the rename.
constexpr const char* peerDurableNote = "– (its last step is the rename: it syncs the file, not the folder)";

double residentMiB(const Subject& subject)
{
    return processTreeUsage(subject.pid()).residentMiB;
}

} // namespace

void DesktopBench::copies()
{
    for (const int records : {0, 1'000, 10'000, 100'000})
        copyToDisk(records);
}

void DesktopBench::copyToDisk(int records)
{
    std::vector<CopyTimes> morrowpad, peer;
    if (auto run = startMorrowpad({.records = records}))
        morrowpad = bench::copyToDisk(*run, owner_, texts_, plan_.copies, betweenSteps);
    std::optional<Spread> peerSpread;
    std::string peerNote;
    if (records > PeerRun::maxRecords) {
        peerNote = "over its limit of " + std::to_string(PeerRun::maxRecords) + " records";
    } else {
        if (auto run = startPeer(records))
            peer = bench::copyToDisk(*run, owner_, texts_, plan_.copies, betweenSteps);
        peerSpread = spreadOf(replacedTimes(peer));
    }
    Goal goal;
    if (records == 1'000)
        goal = {Goal::Kind::LessThan, 10, "< 10"};
    if (records == 100'000)
        goal = {Goal::Kind::LessThan, 100, "< 100"};
    const std::string history = recordsName(records);
    add({.section = copySection, .name = "CLIPBOARD taken to the history file replaced (its rename), " + history,
         .unit = "ms", .morrowpad = spreadOf(replacedTimes(morrowpad)), .peer = peerSpread, .peerNote = peerNote});
    add({.section = copySection,
         .name = "CLIPBOARD taken to the save durable (its line after the folder's fsync), " + history, .unit = "ms",
         .morrowpad = spreadOf(durableTimes(morrowpad)), .peerNote = peerNote.empty() ? peerDurableNote : peerNote,
         .goal = goal});
}

void DesktopBench::growth()
{
    struct Growth {
        std::vector<CopyTimes> copies;
        std::vector<double> resident, peak;
    };
    const int loaded = plan_.grownTo - plan_.growthCopies;
    const auto grow = [this](Subject& subject, Growth& growth) {
        growth.copies = bench::copyToDisk(subject, owner_, texts_, plan_.growthCopies, 0ms);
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
        if (growth.copies.empty() || growth.copies.size() == static_cast<std::size_t>(plan_.growthCopies))
            return;
        note = joined(note, who + " recorded only " + std::to_string(growth.copies.size()) + " copies");
    };
    complete(morrowpad, "Morrowpad");
    complete(peer, "the peer");
    const std::string grown = recordsName(plan_.grownTo);
    const std::string copies = "the last " + std::to_string(plan_.growthCopies) + " of them copied one by one";
    add({.section = copySection,
         .name = "each of " + std::to_string(plan_.growthCopies) + " copies back to back that bring the history to " +
                 grown + ", to the history file replaced",
         .unit = "ms", .morrowpad = spreadOf(replacedTimes(morrowpad.copies)),
         .peer = spreadOf(replacedTimes(peer.copies)), .note = note});
    add({.section = "Memory", .name = "resident with " + grown + ", " + copies + ", settled", .unit = "MiB",
         .morrowpad = spreadOf(morrowpad.resident), .peer = spreadOf(peer.resident)});
    add({.section = "Memory", .name = "peak resident with " + grown + ", " + copies, .unit = "MiB",
         .morrowpad = spreadOf(morrowpad.peak), .peer = spreadOf(peer.peak)});
}

void DesktopBench::memoryOverCopies()
{
    // Resident memory (MiB) settled before the copies, after the first half and after all.
    struct OverCopies {
        double before = 0, half = 0, after = 0;
        std::size_t copies = 0;
    };
    const int half = plan_.hiddenCopies / 2;
    const auto measure = [&](Subject& subject) {
        OverCopies memory;
        memory.before = residentMiB(subject);
        memory.copies = bench::copyToDisk(subject, owner_, texts_, half, 0ms).size();
        std::this_thread::sleep_for(settle);
        memory.half = residentMiB(subject);
        memory.copies += bench::copyToDisk(subject, owner_, texts_, plan_.hiddenCopies - half, 0ms).size();
        std::this_thread::sleep_for(settle);
        memory.after = residentMiB(subject);
        return memory;
    };
    std::optional<OverCopies> morrowpad, peer;
    if (auto run = startMorrowpad({.records = hiddenCopiesRecords}))
        morrowpad = measure(*run);
    if (auto run = startPeer(hiddenCopiesRecords))
        peer = measure(*run);

    std::string note;
    const auto complete = [&](const std::optional<OverCopies>& memory, const std::string& who) {
        if (memory && memory->copies != static_cast<std::size_t>(plan_.hiddenCopies))
            note = joined(note, who + " recorded only " + std::to_string(memory->copies) + " copies");
    };
    complete(morrowpad, "Morrowpad");
    complete(peer, "the peer");
    const auto value = [](const std::optional<OverCopies>& memory, double OverCopies::*of) {
        return memory ? spreadOf({(*memory).*of}) : Spread{};
    };
    const auto growth = [](const std::optional<OverCopies>& memory) {
        return memory ? spreadOf({memory->after - memory->before}) : Spread{};
    };
    const std::string all = formatNumber(plan_.hiddenCopies, 0);
    const std::string history = recordsName(hiddenCopiesRecords);
    const char* section = "Memory over copies with the list hidden";
    add({.section = section, .name = "resident after start, settled, " + history, .unit = "MiB",
         .morrowpad = value(morrowpad, &OverCopies::before), .peer = value(peer, &OverCopies::before)});
    add({.section = section, .name = "resident after " + formatNumber(half, 0) + " short copies", .unit = "MiB",
         .morrowpad = value(morrowpad, &OverCopies::half), .peer = value(peer, &OverCopies::half)});
    add({.section = section, .name = "resident after " + all + " short copies", .unit = "MiB",
         .morrowpad = value(morrowpad, &OverCopies::after), .peer = value(peer, &OverCopies::after)});
    add({.section = section, .name = "growth over the " + all + " copies (the rows above)", .unit = "MiB",
         .morrowpad = growth(morrowpad), .peer = growth(peer), .goal = {Goal::Kind::AtMost, 3, "≤ 3"}, .note = note});
    const int secondHalf = plan_.hiddenCopies - half;
    const auto perCopy = [secondHalf](const std::optional<OverCopies>& memory) {
        return memory ? spreadOf({(memory->after - memory->half) * 1024 / secondHalf}) : Spread{};
    };
    add({.section = section, .name = "growth per copy over the last " + formatNumber(secondHalf, 0) + " copies",
         .unit = "KiB", .decimals = 2, .morrowpad = perCopy(morrowpad), .peer = perCopy(peer)});
}

} // namespace bench
