#include "PeerRun.h"

#include <csignal>
#include <thread>

#include "ProcessUsage.h"
#include "SampleHistory.h"

namespace bench {

namespace {

using namespace std::chrono_literals;

// The peer keeps the history of its one default tab ("&clipboard") in this file.
constexpr const char* historyName = "copyq_tab_JmNsaXBib2FyZA==.dat";
constexpr auto startTimeout = 60s;

} // namespace

std::string peerName()
{
    std::string version;
    testsupport::runCommand({"copyq", "--version"}, &version);
    const std::size_t end = version.find('\n');
    const std::string first = version.substr(0, end);
    const std::size_t number = first.find_last_of(' ');
    return "CopyQ" + (number == std::string::npos ? std::string() : first.substr(number));
}

PeerRun::PeerRun(int records)
{
    env_ = {{"HOME", dir_.path().string()},
            {"XDG_CONFIG_HOME", (dir_ / "config").string()},
            {"XDG_DATA_HOME", (dir_ / "data").string()},
            {"XDG_CACHE_HOME", (dir_ / "cache").string()},
            {"LANG", "C.UTF-8"}};
    dir_.write("config/copyq/copyq.conf",
               "[Options]\nmaxitems=" + std::to_string(maxRecords) + "\nsave_delay_ms_on_item_added=0\n");
    history_ = std::make_unique<FileWatch>(dir_ / "config" / "copyq", historyName);
    process_ = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{"copyq"},
        testsupport::ChildOptions{.env = env_, .captureOutput = true});
    const Clock::time_point deadline = Clock::now() + startTimeout;
    while (!(ready_ = command({"count"}) == 0) && process_->running() && Clock::now() < deadline)
        std::this_thread::sleep_for(100ms);
    if (ready_ && records > 0)
        ready_ = fill(records);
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

int PeerRun::command(const std::vector<std::string>& arguments, std::string* output)
{
    std::vector<std::string> argv = {"copyq"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return testsupport::runCommand(argv, output, testsupport::ChildOptions{.env = env_});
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
