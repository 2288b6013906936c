#pragma once
// The peer, CopyQ, started with a fresh configuration folder (HOME and the XDG folders point
// into a folder of its own), set to keep as many records as it can (10,000) and to save its
// history on every copy as Morrowpad does (its default waits 5 minutes after a copy).
#include <map>
#include <memory>
#include <string>

#include "ChildProcess.h"
#include "Subject.h"
#include "TempDir.h"

namespace bench {

class PeerRun : public Subject {
public:
    // Starts the peer with records texts already in its history and waits until it answers.
    explicit PeerRun(int records);
    ~PeerRun() override;

    bool ready() const { return ready_; }
    std::string output() { return process_->output(); }
    pid_t pid() const override { return process_->pid(); }
    FileWatch& historyFile() override { return *history_; }
    // Shows or hides the peer's main window.
    bool showWindow(bool shown);

    static constexpr int maxRecords = 10'000;

private:
    // Runs the peer's command-line client against this instance; its exit code.
    int command(const std::vector<std::string>& arguments, std::string* output = nullptr);
    bool fill(int records);

    testsupport::TempDir dir_;
    std::map<std::string, std::string> env_;
    std::unique_ptr<FileWatch> history_;
    std::unique_ptr<testsupport::ChildProcess> process_;
    bool ready_ = false;
};

// "CopyQ 6.4.0" as the installed peer names itself.
std::string peerName();

} // namespace bench
