// Copies: each to the history file replaced and to the save durable, and many back to back.
#include <thread>

#include "DesktopBench.h"
#include "FigureParts.h"
#include "ProcessUsage.h"

namespace bench {

namespace {

using namespace std::chrono_literals;

constexpr const char* copySection = "Copy to the saved history";

// The peer replaces its file as Morrowpad does but does not sync the folder after the rename.
constexpr const char* peerDurableNote = "– (its last step is the rename: it syncs the file, not the folder)";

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

} // namespace bench
