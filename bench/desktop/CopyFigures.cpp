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

// One program's cell of a figure: its value, or the text that stands instead of it.
struct Column {
    Spread value;
    std::string instead;
};

// A figure with both programs' cells.
Figure withColumns(Figure figure, const Column& morrowpad, const Column& peer)
{
    figure.morrowpad = morrowpad.value;
    figure.morrowpadNote = morrowpad.instead;
    if (peer.instead.empty())
        figure.peer = peer.value;
    else
        figure.peerNote = peer.instead;
    return figure;
}

// A value taken once the copies were made: where a program did not record them all (a copy not
// saved within the time-out ends its copies), how many it did instead.
Column afterCopies(std::size_t recorded, std::size_t wanted, const Spread& value)
{
    if (recorded == wanted)
        return {value, ""};
    return {{}, "only " + formatNumber(static_cast<double>(recorded), 0) + " of " +
                    formatNumber(static_cast<double>(wanted), 0) + " copies recorded"};
}

// Says which copy ended a program's copies, where one did.
std::string unrecordedNote(std::size_t recorded, std::size_t wanted, const std::string& who)
{
    if (recorded == wanted)
        return "";
    return who + ": copy " + formatNumber(static_cast<double>(recorded + 1), 0) + " of " +
           formatNumber(static_cast<double>(wanted), 0) + " was not saved within the time-out, which ended its copies";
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
        double resident = 0, peak = 0;
    };
    const int loaded = plan_.grownTo - plan_.growthCopies;
    const auto grow = [this](Subject& subject) {
        Growth growth;
        growth.copies = bench::copyToDisk(subject, owner_, texts_, plan_.growthCopies, 0ms);
        std::this_thread::sleep_for(settle);
        const ProcessUsage usage = processTreeUsage(subject.pid());
        growth.resident = usage.residentMiB;
        growth.peak = usage.peakResidentMiB;
        return growth;
    };
    std::optional<Growth> morrowpad, peer;
    if (auto run = startMorrowpad({.records = loaded}))
        morrowpad = grow(*run);
    if (auto run = startPeer(loaded))
        peer = grow(*run);

    const std::size_t wanted = plan_.growthCopies;
    const auto unrecorded = [&](const std::optional<Growth>& growth, const std::string& who) {
        return growth ? unrecordedNote(growth->copies.size(), wanted, who) : "";
    };
    const std::string note = joined(unrecorded(morrowpad, "Morrowpad"), unrecorded(peer, "the peer"));
    const auto times = [](const std::optional<Growth>& growth) {
        return growth ? spreadOf(replacedTimes(growth->copies)) : Spread{};
    };
    // The memory of a history that did not grow by every copy is not that of the history named.
    const auto memory = [&](const std::optional<Growth>& growth, double Growth::*of) {
        return growth ? afterCopies(growth->copies.size(), wanted, spreadOf({(*growth).*of})) : Column{};
    };
    const std::string grown = recordsName(plan_.grownTo);
    const std::string copies = "the last " + std::to_string(plan_.growthCopies) + " of them copied one by one";
    add({.section = copySection,
         .name = "each of " + std::to_string(plan_.growthCopies) + " copies back to back that bring the history to " +
                 grown + ", to the history file replaced",
         .unit = "ms", .morrowpad = times(morrowpad), .peer = times(peer), .note = note});
    add(withColumns({.section = "Memory", .name = "resident with " + grown + ", " + copies + ", settled",
                     .unit = "MiB"},
                    memory(morrowpad, &Growth::resident), memory(peer, &Growth::resident)));
    add(withColumns({.section = "Memory", .name = "peak resident with " + grown + ", " + copies, .unit = "MiB"},
                    memory(morrowpad, &Growth::peak), memory(peer, &Growth::peak)));
}

void DesktopBench::memoryOverCopies()
{
    // Resident memory (MiB) settled before the copies, after the first half and after all, and
    // the copies recorded by then.
    struct OverCopies {
        double before = 0, half = 0, after = 0;
        std::size_t firstHalf = 0, copies = 0;
    };
    const std::size_t all = plan_.hiddenCopies;
    const std::size_t half = all / 2;
    const auto measure = [&](Subject& subject) {
        OverCopies memory;
        memory.before = residentMiB(subject);
        memory.firstHalf = memory.copies = bench::copyToDisk(subject, owner_, texts_, half, 0ms).size();
        // A copy that was not recorded ends them: the memory after would be that of fewer copies.
        if (memory.firstHalf < half)
            return memory;
        std::this_thread::sleep_for(settle);
        memory.half = residentMiB(subject);
        memory.copies += bench::copyToDisk(subject, owner_, texts_, all - half, 0ms).size();
        std::this_thread::sleep_for(settle);
        memory.after = residentMiB(subject);
        return memory;
    };
    std::optional<OverCopies> morrowpad, peer;
    if (auto run = startMorrowpad({.records = hiddenCopiesRecords}))
        morrowpad = measure(*run);
    if (auto run = startPeer(hiddenCopiesRecords))
        peer = measure(*run);

    const auto unrecorded = [&](const std::optional<OverCopies>& memory, const std::string& who) {
        return memory ? unrecordedNote(memory->copies, all, who) : "";
    };
    const std::string note = joined(unrecorded(morrowpad, "Morrowpad"), unrecorded(peer, "the peer"));
    const auto before = [](const std::optional<OverCopies>& memory) {
        return memory ? Column{spreadOf({memory->before})} : Column{};
    };
    // A value taken after the first half of the copies, or after all of them.
    const auto afterHalf = [&](const std::optional<OverCopies>& memory, auto value) {
        return memory ? afterCopies(memory->firstHalf, half, spreadOf({value(*memory)})) : Column{};
    };
    const auto afterAll = [&](const std::optional<OverCopies>& memory, auto value) {
        return memory ? afterCopies(memory->copies, all, spreadOf({value(*memory)})) : Column{};
    };
    const auto residentAtHalf = [](const OverCopies& memory) { return memory.half; };
    const auto residentAfter = [](const OverCopies& memory) { return memory.after; };
    const auto growth = [](const OverCopies& memory) { return memory.after - memory.before; };
    const auto perCopy = [&](const OverCopies& memory) { return (memory.after - memory.half) * 1024 / (all - half); };
    const std::string allCopies = formatNumber(all, 0);
    const char* section = "Memory over copies with the list hidden";
    add(withColumns({.section = section, .name = "resident after start, settled, " + recordsName(hiddenCopiesRecords),
                     .unit = "MiB"},
                    before(morrowpad), before(peer)));
    add(withColumns({.section = section, .name = "resident after " + formatNumber(half, 0) + " short copies",
                     .unit = "MiB"},
                    afterHalf(morrowpad, residentAtHalf), afterHalf(peer, residentAtHalf)));
    add(withColumns({.section = section, .name = "resident after " + allCopies + " short copies", .unit = "MiB"},
                    afterAll(morrowpad, residentAfter), afterAll(peer, residentAfter)));
    add(withColumns({.section = section, .name = "growth over the " + allCopies + " copies (the rows above)",
                     .unit = "MiB", .goal = {Goal::Kind::AtMost, 3, "≤ 3"}, .note = note},
                    afterAll(morrowpad, growth), afterAll(peer, growth)));
    add(withColumns({.section = section,
                     .name = "growth per copy over the last " + formatNumber(all - half, 0) + " copies",
                     .unit = "KiB", .decimals = 2},
                    afterAll(morrowpad, perCopy), afterAll(peer, perCopy)));
}

} // namespace bench
