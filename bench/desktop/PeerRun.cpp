#include "PeerRun.h"

#include <csignal>
#include <cstdlib>
#include <ctime>
#include <thread>

#include "ProcessUsage.h"
#include "SampleHistory.h"

namespace bench {

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The peer keeps the history of its one default tab ("&clipboard") in this file.
constexpr const char* historyName = "copyq_tab_JmNsaXBib2FyZA==.dat";
constexpr auto startTimeout = 60s;

// Its command list as it writes it itself once a user has added, in its command dialog, a
// command with a global shortcut that shows the main window under the mouse pointer.
constexpr const char* showAtPointerCommand = "[Command]\n"
                                             "Command=copyq: showAt()\n"
                                             "GlobalShortcut=meta+`\n"
                                             "IsGlobalShortcut=true\n"
                                             "Name=Show at pointer\n";

// The wall-clock time of a log line ("CopyQ DEBUG [2026-12-14 04:14:48.090] <Server-1>: ..."),
// written in local time with milliseconds.
std::optional<std::chrono::system_clock::time_point> lineTime(const std::string& line)
{
    const std::size_t open = line.find('[');
    if (open == std::string::npos)
        return std::nullopt;
    std::tm parts{};
    const char* rest = strptime(line.c_str() + open + 1, "%Y-%m-%d %H:%M:%S", &parts);
    if (!rest || *rest != '.')
        return std::nullopt;
    parts.tm_isdst = -1;
    const std::time_t seconds = std::mktime(&parts);
    return std::chrono::system_clock::from_time_t(seconds) + std::chrono::milliseconds(std::atoi(rest + 1));
}

// The time of the first line that holds every one of the texts, from the start.
std::optional<double> firstLine(const std::string& log, const std::vector<std::string>& texts,
                                std::chrono::system_clock::time_point start)
{
    std::size_t at = 0;
    while (at < log.size()) {
        std::size_t end = log.find('\n', at);
        if (end == std::string::npos)
            return std::nullopt; // a line still being written
        const std::string line = log.substr(at, end - at);
        at = end + 1;
        bool all = true;
        for (const std::string& text : texts)
            all = all && line.find(text) != std::string::npos;
        if (!all)
            continue;
        if (const auto time = lineTime(line))
            return std::chrono::duration<double, std::milli>(*time - start).count();
    }
    return std::nullopt;
}

} // namespace

std::optional<fs::path> PeerHistories::find(int records) const
{
    const fs::path file = dir_ / std::to_string(records);
    if (!fs::exists(file))
        return std::nullopt;
    return file;
}

void PeerHistories::keep(int records, const fs::path& file)
{
    fs::copy_file(file, dir_ / std::to_string(records), fs::copy_options::overwrite_existing);
}

std::string peerName()
{
    std::string version;
    testsupport::runCommand({"copyq", "--version"}, &version);
    const std::size_t end = version.find('\n');
    const std::string first = version.substr(0, end);
    const std::size_t number = first.find_last_of(' ');
    return "CopyQ" + (number == std::string::npos ? std::string() : first.substr(number));
}

PeerRun::PeerRun(FrameWatch& frames, PeerHistories& histories, int records, bool timedStart)
{
    env_ = {{"HOME", dir_.path().string()},
            {"XDG_CONFIG_HOME", (dir_ / "config").string()},
            {"XDG_DATA_HOME", (dir_ / "data").string()},
            {"XDG_CACHE_HOME", (dir_ / "cache").string()},
            {"LANG", "C.UTF-8"}};
    // Closed, its window hides as it does where a notification area is: this desktop has none, and
    // it would be minimised instead, which openbox then animates back on about every other show.
    dir_.write("config/copyq/copyq.conf", "[Options]\nmaxitems=" + std::to_string(maxRecords) +
                                              "\nsave_delay_ms_on_item_added=0\nhide_main_window=true\n");
    dir_.write("config/copyq/copyq-commands.ini", showAtPointerCommand);
    history_ = std::make_unique<FileWatch>(dir_ / "config" / "copyq", historyName);
    const std::optional<fs::path> kept = records > 0 ? histories.find(records) : std::nullopt;
    if (kept)
        fs::copy_file(*kept, history_->file());
    std::map<std::string, std::string> serverEnv = env_;
    if (timedStart) {
        serverEnv["COPYQ_LOG_LEVEL"] = "DEBUG";
        serverEnv["COPYQ_LOG_FILE"] = (dir_ / "copyq.log").string();
    }
    startedAtWall_ = std::chrono::system_clock::now();
    process_ = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{"copyq"}, testsupport::ChildOptions{.env = serverEnv, .captureOutput = true});
    list_ = std::make_unique<ListWindow>(frames, process_->pid(), 0, true);
    const Clock::time_point deadline = Clock::now() + startTimeout;
    if (timedStart)
        startTimes_ = readStartTimes(deadline);
    ready_ = waitUntilAnswering(deadline) && (!timedStart || startTimes_);
    if (ready_ && records > 0 && !kept) {
        ready_ = fill(records);
        if (ready_)
            histories.keep(records, history_->file());
    }
}

PeerRun::~PeerRun()
{
    // The clipboard helper process ends with the server; one that stays behind is killed.
    const std::vector<pid_t> tree = processTree(process_->pid());
    command({"exit"});
    process_->wait(10s);
    process_->stop();
    for (std::size_t i = 1; i < tree.size(); ++i)
        if (processName(tree[i]) == "copyq")
            kill(tree[i], SIGKILL);
}

bool PeerRun::showWindow(bool shown)
{
    return command({shown ? "show" : "hide"}) == 0;
}

bool PeerRun::addFromFile(const fs::path& file)
{
    return command({"eval", "var file = new File('" + file.string() + "'); file.openReadOnly(); add(file.readAll())"}) ==
           0;
}

int PeerRun::command(const std::vector<std::string>& arguments)
{
    std::vector<std::string> argv = {"copyq"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // What the client prints (a count, a value) is not the harness's.
    std::string output;
    return testsupport::runCommand(argv, &output, testsupport::ChildOptions{.env = env_});
}

bool PeerRun::waitUntilAnswering(Clock::time_point deadline)
{
    while (command({"count"}) != 0) {
        if (!process_->running() || Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(100ms);
    }
    return true;
}

std::optional<PeerStartTimes> PeerRun::readStartTimes(Clock::time_point deadline)
{
    const fs::path logFile = dir_ / "copyq.log";
    for (;;) {
        // The server writes its debug lines to its output too: read it so that it never blocks.
        process_->output();
        const std::string log = testsupport::readFile(logFile);
        const auto listening = firstLine(log, {"Server \"", "started"}, startedAtWall_);
        const auto configured = firstLine(log, {"Configuration loaded"}, startedAtWall_);
        // A history file is loaded; without one, an empty tab is made.
        const auto loaded = firstLine(log, {"items loaded from"}, startedAtWall_)
                                .value_or(firstLine(log, {"Creating new tab"}, startedAtWall_).value_or(-1));
        const auto monitor = firstLine(log, {"<monitorClipboard-"}, startedAtWall_);
        if (listening && configured && loaded >= 0 && monitor)
            return PeerStartTimes{*listening, *configured, loaded, *monitor};
        if (!process_->running() || Clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(20ms);
    }
}

// Adds the texts in batches through the client (the same texts Morrowpad's history gets),
// then waits until the history file holds the newest.
bool PeerRun::fill(int records)
{
    SampleTexts texts(20, 200);
    std::string newest;
    for (int added = 0; added < records;) {
        std::vector<std::string> batch = {"add", "--"};
        for (; added < records && batch.size() < 1002; ++added)
            batch.push_back(newest = texts.next());
        if (command(batch) != 0)
            return false;
    }
    const Clock::time_point deadline = Clock::now() + startTimeout;
    while (!fileContains(history_->file(), newest)) {
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(100ms);
    }
    return true;
}

} // namespace bench
