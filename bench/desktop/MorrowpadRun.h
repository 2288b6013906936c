#pragma once
// Morrowpad started as a user starts it, in a fresh working folder (optionally with a history
// of a given number of records and a config.toml), with the moments it reached on its way up and
// the saves it reported. The program may be another build of it (an older revision, for its
// figures beside today's).
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ChildProcess.h"
#include "Clock.h"
#include "FrameWatch.h"
#include "MorrowpadLog.h"
#include "Subject.h"
#include "TempDir.h"

namespace bench {

struct MorrowpadStart {
    int records = 0;
    // A record of this many bytes, newest of all, on top of the others (0: none).
    std::size_t largeRecord = 0;
    std::string config; // config/config.toml; empty: none
    std::string program; // empty: the build beside the benchmarks
    // How long it may take to draw and get ready before it is given up on.
    std::chrono::seconds startTimeout = std::chrono::seconds(120);
};

class MorrowpadRun : public Subject {
public:
    // Starts the program and waits until it is ready: its window has drawn a frame and the
    // hotkey and clipboard handlers are registered. frames must have been watching since before.
    MorrowpadRun(FrameWatch& frames, const MorrowpadStart& start);
    ~MorrowpadRun() override;

    pid_t pid() const override { return process_->pid(); }
    FileWatch& historyFile() override { return *history_; }
    ListWindow& list() override { return *list_; }
    std::optional<std::size_t> savesReported() override;
    std::optional<Clock::time_point> waitForSaveReported(std::size_t index, std::chrono::milliseconds timeout) override;

    bool ready() const { return readyAt_.has_value() && window_ != 0; }
    // Everything the program printed so far, to tell what went wrong when it did not get ready.
    std::string output();
    // How it ended (the raw wait status) and when the harness saw it end; nullopt while it runs.
    std::optional<int> exitStatus();
    std::optional<Clock::time_point> endedAt();
    std::chrono::seconds startTimeout() const { return startTimeout_; }
    Clock::time_point startedAt() const { return startedAt_; }
    std::optional<Clock::time_point> firstFrameAt() const { return firstFrameAt_; }
    std::optional<Clock::time_point> readyAt() const { return readyAt_; }
    unsigned long window() const { return window_; }
    // The line the program printed at the end of the list's fill after start, once it has.
    std::optional<MorrowpadLog::Fill> fill();
    // Its last line on a clipboard read that failed; empty: none.
    std::string clipboardFailure();
    // How long each stall of its keyboard hook lasted (ms).
    std::vector<double> hookStalls();

private:
    // Reads the program's output for as long as it runs: it logs much, and a full pipe would
    // stop it. Times the lines the harness waits for as they arrive.
    void readOutput();
    // The first frame of the program's window, given up on once the program has ended.
    void waitForFirstFrame();

    FrameWatch& frames_;
    std::chrono::seconds startTimeout_;
    testsupport::TempDir dir_;
    std::unique_ptr<FileWatch> history_;
    Clock::time_point startedAt_;
    std::unique_ptr<testsupport::ChildProcess> process_;
    std::optional<Clock::time_point> firstFrameAt_;
    std::optional<Clock::time_point> readyAt_;
    unsigned long window_ = 0;
    std::unique_ptr<ListWindow> list_;

    std::mutex mutex_;
    std::condition_variable logged_; // a timed line arrived, or the program ended
    MorrowpadLog log_;
    std::string output_;
    std::optional<int> exitStatus_;
    std::optional<Clock::time_point> endedAt_;
    bool stopping_ = false;
    std::thread reader_;
};

// The program's path (built beside the benchmarks).
std::string morrowpadProgram();

} // namespace bench
