#pragma once
// The peer, CopyQ, started with a fresh configuration folder (HOME and the XDG folders point
// into a folder of its own), set to keep as many records as it can (10,000), to save its history
// on every copy as Morrowpad does (its default waits 5 minutes after a copy), to hide its window
// when closed, and given the command a user adds to bring its list up at the pointer with Super+`.
#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "ChildProcess.h"
#include "Clock.h"
#include "FrameWatch.h"
#include "Subject.h"
#include "TempDir.h"

namespace bench {

// The peer's history files, made once per record count and copied into each new run: filling
// one through its client takes far longer than starting it.
class PeerHistories {
public:
    std::optional<std::filesystem::path> find(int records) const;
    void keep(int records, const std::filesystem::path& file);

private:
    testsupport::TempDir dir_;
};

// The moments of a start timed from the peer's own log (debug level, only for such starts: the
// level costs a little at every copy). Milliseconds from the process start.
struct PeerStartTimes {
    double listening = 0;    // its command socket listens
    double configured = 0;   // its configuration (commands, global shortcut) loaded
    double historyLoaded = 0; // the history tab's items loaded
    double monitorRunning = 0; // the clipboard monitor (a process of its own) runs its script
    // Ready: it takes commands and records copies.
    double ready() const { return std::max(historyLoaded, monitorRunning); }
};

class PeerRun : public Subject {
public:
    // Starts the peer with records texts already in its history (from histories, made there
    // first when missing) and waits until it answers a command. A timed start logs at debug
    // level and reads its moments from the log.
    PeerRun(FrameWatch& frames, PeerHistories& histories, int records, bool timedStart = false);
    ~PeerRun() override;

    bool ready() const { return ready_; }
    std::string output() { return process_->output(); }
    pid_t pid() const override { return process_->pid(); }
    FileWatch& historyFile() override { return *history_; }
    ListWindow& list() override { return *list_; }
    // Shows or hides the peer's main window through its client.
    bool showWindow(bool shown);
    // Adds a text on top of its history through its client, from a file (it may be larger
    // than one command-line argument may be).
    bool addFromFile(const std::filesystem::path& file);
    const std::optional<PeerStartTimes>& startTimes() const { return startTimes_; }

    static constexpr int maxRecords = 10'000;

private:
    // Runs the peer's command-line client against this instance; its exit code.
    int command(const std::vector<std::string>& arguments);
    bool waitUntilAnswering(Clock::time_point deadline);
    bool fill(int records);
    std::optional<PeerStartTimes> readStartTimes(Clock::time_point deadline);

    testsupport::TempDir dir_;
    std::map<std::string, std::string> env_;
    std::unique_ptr<FileWatch> history_;
    std::chrono::system_clock::time_point startedAtWall_;
    std::unique_ptr<testsupport::ChildProcess> process_;
    std::unique_ptr<ListWindow> list_;
    std::optional<PeerStartTimes> startTimes_;
    bool ready_ = false;
};

// "CopyQ 6.4.0" as the installed peer names itself.
std::string peerName();

} // namespace bench
