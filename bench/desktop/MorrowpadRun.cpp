#include "MorrowpadRun.h"

#include <algorithm>

#include "SampleHistory.h"

namespace bench {

namespace {

using namespace std::chrono_literals;

// A program that ended is noticed within this while its first frame is awaited.
constexpr std::chrono::milliseconds endCheckInterval{250};

// The records are typical clipboard texts of 20 to 200 bytes.
void writeHistory(const testsupport::TempDir& dir, const MorrowpadStart& start)
{
    SampleTexts texts(20, 200);
    const std::string large = start.largeRecord > 0 ? largeText(start.largeRecord) : "";
    dir.write("data/history.mdb", sampleHistory(start.records, texts, large).dump());
}

} // namespace

std::string morrowpadProgram()
{
    return MORROWPAD_PROGRAM;
}

MorrowpadRun::MorrowpadRun(FrameWatch& frames, const MorrowpadStart& start)
    : frames_(frames), startTimeout_(start.startTimeout)
{
    if (start.records > 0 || start.largeRecord > 0)
        writeHistory(dir_, start);
    std::filesystem::create_directories(dir_ / "data");
    if (!start.config.empty())
        dir_.write("config/config.toml", start.config);
    history_ = std::make_unique<FileWatch>(dir_ / "data", "history.mdb");

    // Its single-instance lock and autostart entry stay in this folder: a program the user (or a
    // test) runs at the same time must neither block it nor see its files. Today's build keeps its
    // lock in one place per user whatever the environment says, so it gets a private view of that
    // place; older builds follow XDG_RUNTIME_DIR.
    const std::filesystem::path runtime = dir_ / "runtime";
    std::filesystem::create_directories(runtime);
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all);
    startedAt_ = Clock::now();
    // With the harness on a terminal the program would stop at its "Press Enter" on failure.
    process_ = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{"/bin/sh", "-c", "exec \"$0\" </dev/null",
                                 start.program.empty() ? morrowpadProgram() : start.program},
        testsupport::ChildOptions{.workingDir = dir_.path().string(),
                                  .env = {{"LANG", "C.UTF-8"},
                                          {"XDG_RUNTIME_DIR", runtime.string()},
                                          {"XDG_CONFIG_HOME", (dir_ / "xdg-config").string()},
                                          {"NO_AT_BRIDGE", "1"}},
                                  .unsetEnv = {"LC_ALL", "LC_MESSAGES", "LANGUAGE"},
                                  .captureOutput = true,
                                  .userLockFolder = runtime.string()});
    // The frame is watched here and the log on the reader's thread, so that each is timed
    // when it happens, whichever comes first.
    reader_ = std::thread([this] { readOutput(); });
    waitForFirstFrame();
    list_ = std::make_unique<ListWindow>(frames_, process_->pid(), window_);
    std::unique_lock lock(mutex_);
    logged_.wait_until(lock, startedAt_ + startTimeout_, [this] { return log_.readyAt() || exitStatus_; });
    readyAt_ = log_.readyAt();
}

void MorrowpadRun::waitForFirstFrame()
{
    const Clock::time_point deadline = startedAt_ + startTimeout_;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (const auto frame = frames_.waitForFirstFrame(pid(), std::clamp(left, 0ms, endCheckInterval))) {
            firstFrameAt_ = frame->at;
            window_ = frame->window;
            return;
        }
        if (exitStatus() || Clock::now() >= deadline)
            return;
    }
}

MorrowpadRun::~MorrowpadRun()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    reader_.join();
    process_->stop();
}

void MorrowpadRun::readOutput()
{
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopping_)
                return;
        }
        const bool running = process_->running();
        process_->waitForMoreOutput(50ms);
        // Its status once it has ended, with the last of its output read.
        const std::optional<int> status = running ? std::nullopt : process_->wait(0ms);
        const std::string& output = process_->output();
        const Clock::time_point now = Clock::now();
        std::lock_guard lock(mutex_);
        const bool timed = log_.read(output, now);
        output_.append(output, output_.size());
        if (status) {
            exitStatus_ = status;
            endedAt_ = now;
        }
        if (timed || status)
            logged_.notify_all();
        if (status)
            return;
    }
}

std::optional<MorrowpadLog::Fill> MorrowpadRun::fill()
{
    std::lock_guard lock(mutex_);
    return log_.fill();
}

std::string MorrowpadRun::clipboardFailure()
{
    std::lock_guard lock(mutex_);
    return log_.clipboardFailure();
}

std::vector<double> MorrowpadRun::hookStalls()
{
    std::lock_guard lock(mutex_);
    return log_.hookStalls();
}

std::optional<std::size_t> MorrowpadRun::savesReported()
{
    std::lock_guard lock(mutex_);
    return log_.saves().size();
}

std::optional<Clock::time_point> MorrowpadRun::waitForSaveReported(std::size_t index, std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    if (!logged_.wait_for(lock, timeout, [&] { return log_.saves().size() > index || exitStatus_; }) ||
        log_.saves().size() <= index)
        return std::nullopt;
    return log_.saves()[index];
}

std::string MorrowpadRun::output()
{
    std::lock_guard lock(mutex_);
    return output_;
}

std::optional<int> MorrowpadRun::exitStatus()
{
    std::lock_guard lock(mutex_);
    return exitStatus_;
}

std::optional<Clock::time_point> MorrowpadRun::endedAt()
{
    std::lock_guard lock(mutex_);
    return endedAt_;
}

} // namespace bench
