#include "services/JsonDbMgr.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <random>
#include <regex>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "ChildProcess.h"
#include "ServicesTestSupport.h"
#include "core/ExitReport.h"
#include "services/ReplacedFileRelease.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// The temporary files of saves that are in the folder.
std::vector<std::string> tempFilesIn(const std::string& folder)
{
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".tmp")
            found.push_back(entry.path().filename().string());
    }
    return found;
}

// Whether, after the first line of trace that matches step, the folder is opened and that
// descriptor synced (strace's lines).
bool folderSyncedAfter(const std::string& trace, const std::regex& step, const std::string& folder)
{
    std::istringstream lines(trace);
    std::string line;
    while (std::getline(lines, line) && !std::regex_search(line, step)) {
    }
    const std::string quoted = std::regex_replace(folder, std::regex(R"(\.)"), R"(\.)");
    const std::regex open("openat\\(AT_FDCWD, \"" + quoted + "\", [^)]*O_DIRECTORY[^)]*\\)\\s*= (\\d+)");
    std::string fd;
    while (std::getline(lines, line)) {
        std::smatch match;
        if (fd.empty() && std::regex_search(line, match, open))
            fd = match[1];
        else if (!fd.empty() && std::regex_search(line, std::regex("fsync\\(" + fd + "\\)\\s*= 0")))
            return true;
    }
    return false;
}

// A history whose texts are all fill, so that a mix of two shows.
json sampleVersion(char fill, int records = 2000)
{
    json value;
    for (int i = 1; i <= records; ++i)
        value["history"][std::to_string(i)] = {{"text", std::string(1000 + i, fill)}, {"ts", i + 0.5}};
    return value;
}

class JsonDbMgrTest : public servicestest::InTempDir {
protected:
    JsonDbMgr& db = *JsonDbMgr::instance();

    std::string read(const std::string& path) const { return testsupport::readFile(path); }
    // A process of its own that locks the folder of path as the program does and says "held"
    // (then keeps it until it ends) or "refused".
    static std::unique_ptr<testsupport::ChildProcess> holdProbe(const std::string& path)
    {
        testsupport::ChildOptions options;
        options.captureOutput = true;
        return std::make_unique<testsupport::ChildProcess>(std::vector<std::string>{JSON_SAVE_PROBE, "hold", path},
                                                           options);
    }
    static unsigned modeOf(const std::string& path)
    {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        return info.st_mode & 07777;
    }
};

TEST_F(JsonDbMgrTest, FileFormatIsByteForByte)
{
    json inserted = json::object();
    inserted["b"] = 1;
    inserted["a"] = json::object({{"x", json::array()}});
    struct Case {
        json value;
        std::string text;
    };
    const std::vector<Case> cases = {
        {inserted, "{\n    \"a\": {\n        \"x\": []\n    },\n    \"b\": 1\n}"},
        {json::object(), "{}"},
        {json::array(), "[]"},
        {nullptr, "null"},
        {json{{"history", nullptr}}, "{\n    \"history\": null\n}"},
        {json{{"t", "\xE2\x9C\xA8 caf\xC3\xA9 \xF0\x9F\x8D\x88"}}, "{\n    \"t\": \"\xE2\x9C\xA8 caf\xC3\xA9 \xF0\x9F\x8D\x88\"\n}"},
        {json{{"t", "q\"b\\n\nt\tc\x01/"}}, "{\n    \"t\": \"q\\\"b\\\\n\\nt\\tc\\u0001/\"\n}"},
        {json{{"l", {1, 2.5, true}}}, "{\n    \"l\": [\n        1,\n        2.5,\n        true\n    ]\n}"},
        {json{{"ts", 1700000000.25}}, "{\n    \"ts\": 1700000000.25\n}"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(db.saveJson("data/history.mdb", c.value, ""));
        EXPECT_EQ(read("data/history.mdb"), c.text);
        json back;
        ASSERT_TRUE(db.loadJson("data/history.mdb", back, ""));
        EXPECT_EQ(back, c.value);
    }
    EXPECT_EQ(log->find("info [T:").size(), log->lines().size());
    EXPECT_TRUE(log->contains("[JsonDb] Successfully save json to file: data/history.mdb"));
    EXPECT_TRUE(log->contains("[JsonDb] Successfully load json to file: data/history.mdb"));
}

TEST_F(JsonDbMgrTest, SaveCreatesPrivateFoldersAndFilesAndReplacesWhole)
{
    ASSERT_FALSE(db.isJsonFileExist("data"));
    ASSERT_TRUE(db.saveJson("data/deeper/history.mdb", json{{"k", "first, a longer value"}}, ""));
    ASSERT_TRUE(db.saveJson("data/deeper/history.mdb", json{{"k", "2"}}, ""));
    EXPECT_EQ(read("data/deeper/history.mdb"), "{\n    \"k\": \"2\"\n}");
    EXPECT_EQ(modeOf("data"), 0700u);
    EXPECT_EQ(modeOf("data/deeper"), 0700u);
    EXPECT_EQ(modeOf("data/deeper/history.mdb"), 0600u);
    EXPECT_EQ(fs::directory_iterator("data/deeper")->path().filename(), "history.mdb");
    EXPECT_EQ(std::distance(fs::directory_iterator("data/deeper"), fs::directory_iterator()), 1);

    // A file that others could read becomes private, and so does the folder below the working
    // directory that holds it; the folders above it and folders elsewhere keep their mode.
    fs::create_directories("shared/inner");
    fs::permissions("shared", fs::perms(0755));
    fs::permissions("shared/inner", fs::perms(0775));
    dir.write("shared/inner/old.json", "{}");
    fs::permissions("shared/inner/old.json", fs::perms(0644));
    ASSERT_TRUE(db.saveJson("shared/inner/old.json", json{{"k", 1}}, ""));
    EXPECT_EQ(modeOf("shared/inner/old.json"), 0600u);
    EXPECT_EQ(modeOf("shared/inner"), 0700u);
    EXPECT_EQ(modeOf("shared"), 0755u);
    fs::create_directory("elsewhere");
    fs::permissions("elsewhere", fs::perms(0755));
    ASSERT_TRUE(db.saveJson((dir / "elsewhere/abs.json").string(), json{{"k", 1}}, ""));
    ASSERT_TRUE(db.saveJson("shared/../elsewhere/up.json", json{{"k", 1}}, ""));
    EXPECT_EQ(modeOf("elsewhere"), 0755u);

    // A path with no folder part is written in the working directory.
    ASSERT_TRUE(db.saveJson("plain.json", json::array({1}), ""));
    EXPECT_EQ(read((dir / "plain.json").string()), "[\n    1\n]");
}

// The files that saves replace are closed after the save, so their space is given back and a
// long run does not gather descriptors.
TEST_F(JsonDbMgrTest, ReplacedFilesAreNotKeptOpen)
{
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(db.saveJson("data/history.mdb", sampleVersion(static_cast<char>('a' + i), 50), ""));
    ReplacedFileRelease::instance().waitUntilClosed();
    const std::string data = fs::canonical("data").string();
    std::string open;
    for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::string target = fs::read_symlink(entry.path(), error).string();
        if (!error && target.starts_with(data))
            open += target + "\n";
    }
    EXPECT_EQ(open, "");
}

// A history file kept elsewhere through a link: the link stays and the file it names is saved.
TEST_F(JsonDbMgrTest, SavingThroughALinkKeepsTheLink)
{
    fs::create_directories("synced/deep");
    dir.write("synced/deep/history.mdb", "{}");
    fs::create_directory("data");
    fs::create_symlink("../synced/deep/history.mdb", "data/history.mdb");
    ASSERT_TRUE(db.saveJson("data/history.mdb", json{{"k", 1}}, ""));
    EXPECT_TRUE(fs::is_symlink("data/history.mdb"));
    EXPECT_EQ(read("synced/deep/history.mdb"), "{\n    \"k\": 1\n}");
    EXPECT_EQ(std::distance(fs::directory_iterator("synced/deep"), fs::directory_iterator()), 1);
    EXPECT_EQ(std::distance(fs::directory_iterator("data"), fs::directory_iterator()), 1);
}

TEST_F(JsonDbMgrTest, ExistsAnswersForEveryKindOfEntry)
{
    dir.write("file.json", "{}");
    fs::create_directory("folder");
    fs::create_symlink("file.json", "link");
    fs::create_symlink("missing.json", "dangling");
    EXPECT_TRUE(db.isJsonFileExist("file.json"));
    EXPECT_TRUE(db.isJsonFileExist("folder"));
    EXPECT_TRUE(db.isJsonFileExist("link"));
    EXPECT_FALSE(db.isJsonFileExist("dangling"));
    EXPECT_FALSE(db.isJsonFileExist("missing.json"));
    EXPECT_FALSE(db.isJsonFileExist("file.json/below"));
}

TEST_F(JsonDbMgrTest, LoadAndParseFailuresLogAndKeepTheOutput)
{
    dir.write("empty.json", "");
    dir.write("comment.json", "// note\n{}");
    dir.write("trailing.json", "{} x");
    dir.write("broken.json", "{\"a\": ");
    fs::create_directory("folder");
    const std::string parseError = " \n error: [json.exception.parse_error.101] parse error";
    struct Case {
        std::string path;
        std::string expectedMessage;
    };
    const std::vector<Case> cases = {
        {"missing.json", "[JsonDb] Cannot open file: missing.json.\n"},
        {"folder", "[JsonDb] Cannot open file: folder.\n"},
        {"empty.json", "[JsonDb] JSON parse error. filepath:empty.json" + parseError},
        {"comment.json", "[JsonDb] JSON parse error. filepath:comment.json" + parseError},
        {"trailing.json", "[JsonDb] JSON parse error. filepath:trailing.json" + parseError},
        {"broken.json", "[JsonDb] JSON parse error. filepath:broken.json" + parseError},
    };
    for (const auto& c : cases) {
        json out = "unchanged";
        EXPECT_FALSE(db.loadJson(c.path, out, "")) << c.path;
        EXPECT_EQ(out, "unchanged");
        const auto lines = log->find(c.expectedMessage);
        ASSERT_EQ(lines.size(), 1u) << c.path;
        EXPECT_EQ(lines[0].rfind("error ", 0), 0u) << lines[0];
    }

    for (const std::string text : {"", "// c\n1", "[1] [2]", "{'a': 1}"}) {
        json out = "unchanged";
        EXPECT_FALSE(db.parseJson(text, out, ""));
        EXPECT_EQ(out, "unchanged");
        const auto lines = log->find("[JsonDb] JSON parse error. content:" + text + parseError);
        ASSERT_EQ(lines.size(), 1u) << text;
        EXPECT_EQ(lines[0].rfind("error ", 0), 0u) << lines[0];
    }
}

TEST_F(JsonDbMgrTest, ReadingAcceptsCrLfAndParseLogsTheLength)
{
    dir.write("crlf.json", "{\r\n    \"a\": [\r\n        1\r\n    ]\r\n}");
    json out;
    ASSERT_TRUE(db.loadJson("crlf.json", out, ""));
    EXPECT_EQ(out, json({{"a", {1}}}));

    ASSERT_TRUE(db.parseJson("{\"k\": \"vvv\"}", out, ""));
    EXPECT_EQ(out, json({{"k", "vvv"}}));
    const auto lines = log->find("[JsonDb] Successfully parse json: 12\n");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("info ", 0), 0u);
}

TEST_F(JsonDbMgrTest, ArmouredFiles)
{
    const json value = {{"history", {{"1", {{"text", "caf\xC3\xA9"}, {"ts", 1.5}}}}}};
    ASSERT_TRUE(db.saveJson("a.mdb", value, "one key"));
    const std::string stored = read("a.mdb");
    EXPECT_EQ(stored.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
              std::string::npos);
    EXPECT_EQ(stored.size() % 4, 0u);

    json out;
    ASSERT_TRUE(db.loadJson("a.mdb", out, "any other key"));
    EXPECT_EQ(out, value);
    ASSERT_TRUE(db.parseJson(stored, out, "k"));
    EXPECT_EQ(out, value);

    json untouched = "unchanged";
    EXPECT_FALSE(db.loadJson("a.mdb", untouched, ""));
    EXPECT_EQ(untouched, "unchanged");

    ASSERT_TRUE(db.saveJson("plain.json", value, ""));
    try {
        db.loadJson("plain.json", untouched, "k");
        FAIL() << "a plain file read with a key must raise the base64 error";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()).rfind("Invalid base64 encoded data - ", 0), 0u);
    }
    EXPECT_THROW(db.parseJson("not base64!", untouched, "k"), std::runtime_error);
    EXPECT_EQ(untouched, "unchanged");
}

TEST_F(JsonDbMgrTest, InvalidUtf8IsReplacedSoSavingGoesOn)
{
    const json value = {{"bad", std::string("ok\xFF\xC3") + "end"}, {"good", "fine"}};
    ASSERT_TRUE(db.saveJson("data/history.mdb", value, ""));
    EXPECT_EQ(read("data/history.mdb"),
              "{\n    \"bad\": \"ok\xEF\xBF\xBD\xEF\xBF\xBD" "end\",\n    \"good\": \"fine\"\n}");
    json out;
    ASSERT_TRUE(db.loadJson("data/history.mdb", out, ""));
    EXPECT_EQ(out["good"], "fine");
}

TEST_F(JsonDbMgrTest, StatusFailuresOtherThanNotFoundAreThrown)
{
    fs::create_symlink("loop", "loop");
    EXPECT_THROW(db.isJsonFileExist("loop"), fs::filesystem_error);
    EXPECT_THROW(db.saveJson("loop/data.json", json{{"a", 1}}, ""), fs::filesystem_error);

    // A parent that cannot be made: a file stands where a folder would have to be. The log says
    // why, as for every other failed save.
    dir.write("file", "keep");
    EXPECT_THROW(db.saveJson("file/sub/data.json", json{{"a", 1}}, ""), fs::filesystem_error);
    EXPECT_EQ(read("file"), "keep");
    EXPECT_TRUE(log->contains("[JsonDb] Cannot create folder: file/sub. Not a directory"))
        << ::testing::PrintToString(log->lines());
    EXPECT_TRUE(log->contains("[JsonDb] Failed to save json to file: file/sub/data.json."));
}

TEST_F(JsonDbMgrTest, SaveFailuresReportFalseAndKeepTheOldFile)
{
    // The parent is a regular file: the file cannot be opened.
    dir.write("file", "keep");
    EXPECT_FALSE(db.saveJson("file/data.json", json{{"a", 1}}, ""));
    EXPECT_TRUE(log->contains("[JsonDb] Cannot open file: file/data.json."));
    EXPECT_TRUE(log->contains("[JsonDb] Failed to save json to file: file/data.json."));

    // The target is a folder: everything is written but cannot take its place.
    fs::create_directories("target/inside");
    EXPECT_FALSE(db.saveJson("target", json{{"a", 1}}, ""));
    EXPECT_TRUE(fs::is_directory("target/inside"));
    EXPECT_EQ(tempFilesIn("."), std::vector<std::string>{});
    EXPECT_TRUE(log->contains("[JsonDb] Failed to save json to file: target."));

    // The quit tells of a file whose last save failed, until a save of it works.
    const auto unsaved = [] { return ExitReport::instance()->outcome(true).line; };
    EXPECT_NE(unsaved().find("file/data.json"), std::string::npos) << unsaved();
    fs::remove("file");
    ASSERT_TRUE(db.saveJson("file/data.json", json{{"a", 1}}, ""));
    EXPECT_EQ(unsaved().find("file/data.json"), std::string::npos) << unsaved();
}

// In a child: a file-size limit makes the write fail part way, as a full disk would.
TEST_F(JsonDbMgrTest, FailedWriteReportsFalseAndKeepsTheOldFile)
{
    ASSERT_TRUE(db.saveJson("data/history.mdb", json{{"old", "content"}}, ""));
    const std::string old = read("data/history.mdb");

    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        const bool saved = JsonDbMgr::instance()->saveJson("data/history.mdb", json{{"new", std::string(100000, 'x')}}, "");
        const bool logged = log->contains("[JsonDb] Cannot write file: data/history.mdb.")
                            && log->contains("[JsonDb] Failed to save json to file: data/history.mdb.");
        _exit(!saved && logged ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save did not report the failed write";
    EXPECT_EQ(read("data/history.mdb"), old);
    EXPECT_EQ(tempFilesIn("data"), std::vector<std::string>{});
}

// A save killed at any moment leaves the old or the new complete file, never a mix or a stub.
TEST_F(JsonDbMgrTest, KilledSaveLeavesOldOrNewFile)
{
    const std::vector<json> versions = {sampleVersion('a'), sampleVersion('b')};
    ASSERT_TRUE(db.saveJson("data/history.mdb", versions[0], ""));

    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> delayMicros(0, 60000);
    int killedMidSave = 0;
    for (int round = 0; round < 30; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int i = 0;; ++i)
                JsonDbMgr::instance()->saveJson("data/history.mdb", versions[i % 2], "");
        }
        usleep(static_cast<useconds_t>(delayMicros(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        killedMidSave += tempFilesIn("data").empty() ? 0 : 1;

        json out;
        ASSERT_TRUE(db.loadJson("data/history.mdb", out, "")) << "round " << round;
        ASSERT_TRUE(out == versions[0] || out == versions[1]) << "round " << round;
    }
    EXPECT_GT(killedMidSave, 0) << "no kill landed inside a save; the test proved nothing";
    // The next save cleans up after killed ones.
    ASSERT_TRUE(db.saveJson("data/history.mdb", versions[1], ""));
    EXPECT_EQ(tempFilesIn("data"), std::vector<std::string>{});
}

// Two programs saving the same file at once (each its whole document, over and over), killed
// at random: whenever the file is read it holds one complete version.
TEST_F(JsonDbMgrTest, TwoWritersKilledAtRandomLeaveOneCompleteVersion)
{
    // Small versions: many saves, and so many chances to meet, in each round.
    const std::vector<json> versions = {sampleVersion('a', 200), sampleVersion('b', 200), sampleVersion('c', 200)};
    ASSERT_TRUE(db.saveJson("data/history.mdb", versions[0], ""));
    const auto holdsOneVersion = [&] {
        json out;
        return db.loadJson("data/history.mdb", out, "") && (out == versions[0] || out == versions[1] || out == versions[2]);
    };

    // Writers that are still alive when the test stops are killed with it.
    struct Writers {
        std::vector<pid_t> alive;
        void kill(pid_t writer)
        {
            ::kill(writer, SIGKILL);
            waitpid(writer, nullptr, 0);
            alive.erase(std::find(alive.begin(), alive.end(), writer));
        }
        ~Writers()
        {
            while (!alive.empty())
                kill(alive.back());
        }
    };
    std::mt19937 random(7);
    std::uniform_int_distribution<int> delayMicros(0, 40000);
    for (int round = 0; round < 80; ++round) {
        Writers writers;
        for (int w = 0; w < 2; ++w) {
            const pid_t writer = fork();
            ASSERT_GE(writer, 0);
            if (writer == 0) {
                try {
                    for (;;)
                        JsonDbMgr::instance()->saveJson("data/history.mdb", versions[w + 1], "");
                } catch (...) {
                    _exit(1);
                }
            }
            writers.alive.push_back(writer);
        }
        // Read over and over while both write, then after each is killed.
        while (!writers.alive.empty()) {
            const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(delayMicros(random));
            do
                ASSERT_TRUE(holdsOneVersion()) << "round " << round;
            while (std::chrono::steady_clock::now() < until);
            writers.kill(writers.alive.front());
        }
        ASSERT_TRUE(holdsOneVersion()) << "round " << round;
    }
}

// A power loss after a save must not undo it: the rename is synced into the folder, and a new
// folder into its parent, as strace shows of a real save.
TEST_F(JsonDbMgrTest, NewNamesAreSyncedIntoTheirFolders)
{
    std::string output;
    ASSERT_EQ(testsupport::runCommand({"strace", "-f", "-o", "trace.txt", "-e",
                                       "trace=mkdir,mkdirat,openat,rename,renameat,renameat2,fsync", JSON_SAVE_PROBE,
                                       "data/history.mdb"},
                                      &output),
              0)
        << output;
    const std::string trace = read("trace.txt");
    EXPECT_TRUE(folderSyncedAfter(trace, std::regex(R"(mkdir(at)?\((AT_FDCWD, )?"data", 0700\)\s*= 0)"), "."))
        << trace;
    EXPECT_TRUE(folderSyncedAfter(trace, std::regex(R"(rename.*"data/history.mdb"(, 0)?\)\s*= 0)"), "data")) << trace;
    EXPECT_EQ(read("data/history.mdb"), "{\n    \"k\": 1\n}");
}

// Temporary files that killed saves left are removed; one whose writer still works on it (it
// holds the lock), and other files of the folder, are not.
TEST_F(JsonDbMgrTest, SavesRemoveOnlyAbandonedTemporaryFiles)
{
    dir.write("data/history.mdb.a1B2c3.tmp", "abandoned");
    dir.write("data/history.mdb.busy42.tmp", "being written");
    dir.write("data/history.mdb.old", "kept");
    dir.write("data/other.json.x1y2z3.tmp", "another file's");
    const int busy = ::open("data/history.mdb.busy42.tmp", O_RDONLY);
    ASSERT_GE(busy, 0);
    ASSERT_EQ(::flock(busy, LOCK_EX), 0);

    ASSERT_TRUE(db.saveJson("data/history.mdb", json{{"k", 1}}, ""));
    ::close(busy);
    std::vector<std::string> left = tempFilesIn("data");
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"history.mdb.busy42.tmp", "other.json.x1y2z3.tmp"}));
    EXPECT_EQ(read("data/history.mdb.old"), "kept");
}

// A save's new temporary file is locked before another save's cleaning can see it: a writer
// slowed down before every lock it takes (strace delays each flock) still saves while this
// process saves, and so cleans, over and over.
TEST_F(JsonDbMgrTest, NewTemporaryFileIsNeverTakenForAnAbandonedOne)
{
    ASSERT_TRUE(db.saveJson("data/history.mdb", json{{"k", 0}}, ""));
    testsupport::ChildOptions options;
    options.captureOutput = true;
    testsupport::ChildProcess slow({"strace", "-f", "-qq", "-o", "/dev/null", "-e", "trace=flock", "-e",
                                    "inject=flock:delay_enter=300000", JSON_SAVE_PROBE, "data/history.mdb"},
                                   options);
    while (slow.running())
        ASSERT_TRUE(db.saveJson("data/history.mdb", json{{"k", 2}}, ""));
    const auto status = slow.wait(std::chrono::seconds(30));
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "the slowed save failed:\n" << slow.output();
}

// A folder another process holds is not written: this process's lock is refused and its saves
// there fail, leaving the holder's file as it was. Once the holder has ended, the next save takes
// the lock, and now the other process is refused.
TEST_F(JsonDbMgrTest, FolderThatAnotherProcessHoldsIsNotWritten)
{
    ASSERT_TRUE(db.saveJson("data/history.mdb", json{{"holder's", 1}}, ""));
    const std::string before = read("data/history.mdb");
    auto holder = holdProbe("data/history.mdb");
    ASSERT_TRUE(holder->waitForOutput("held", std::chrono::seconds(10))) << holder->output();

    EXPECT_EQ(db.lockFolder("data/history.mdb").state, FolderLockResult::State::HeldByAnother);
    EXPECT_FALSE(db.saveJson("data/history.mdb", json{{"intruder's", 1}}, ""));
    EXPECT_TRUE(log->contains("is held by another process.")) << ::testing::PrintToString(log->lines());
    EXPECT_TRUE(log->contains("[JsonDb] Failed to save json to file: data/history.mdb."));
    EXPECT_EQ(read("data/history.mdb"), before);
    EXPECT_EQ(tempFilesIn("data"), std::vector<std::string>{});

    holder.reset();
    EXPECT_TRUE(db.saveJson("data/history.mdb", json{{"next", 1}}, ""));
    EXPECT_EQ(json::parse(read("data/history.mdb")), (json{{"next", 1}}));
    auto refused = holdProbe("data/history.mdb");
    EXPECT_TRUE(refused->waitForOutput("refused", std::chrono::seconds(10))) << refused->output();
}

// A lock that cannot be taken keeps no other process out: the folder is then written by no one,
// and the reason names what stands in the lock file's place.
TEST_F(JsonDbMgrTest, FolderWhoseLockCannotBeTakenIsNotWritten)
{
    struct Case {
        const char* folder;
        std::function<void(const fs::path& lockFile)> occupy;
        const char* reason;
    };
    const Case cases[] = {
        {"folder", [](const fs::path& lockFile) { fs::create_directory(lockFile); }, "/.lock: Is a directory"},
        {"link", [](const fs::path& lockFile) { fs::create_symlink("history.mdb", lockFile); },
         "/.lock: it is a symbolic link, which is never followed"},
        {"dangling", [](const fs::path& lockFile) { fs::create_symlink("nowhere", lockFile); },
         "/.lock: it is a symbolic link, which is never followed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        const std::string path = std::string(c.folder) + "/history.mdb";
        ASSERT_TRUE(db.saveJson(path, json{{"before", 1}}, ""));
        const std::string before = read(path);
        c.occupy(fs::path(c.folder) / ".lock");

        const FolderLockResult lock = db.lockFolder(path);
        EXPECT_EQ(lock.state, FolderLockResult::State::Unavailable);
        EXPECT_EQ(lock.reason, (fs::current_path() / c.folder).string() + c.reason);
        EXPECT_FALSE(db.saveJson(path, json{{"after", 1}}, ""));
        EXPECT_EQ(log->find("[JsonDb] Cannot lock folder: " + (fs::current_path() / c.folder).string() + ". "
                            + lock.reason).size(),
                  2u)
            << ::testing::PrintToString(log->lines());
        EXPECT_EQ(read(path), before);
    }
}

// A lock file removed while held would keep out no one who starts now: the next save takes the
// lock again, or finds that another process took it and leaves the folder to that one. What
// cannot be locked in its place keeps everyone else out, and the lock held so far stays.
TEST_F(JsonDbMgrTest, LockFileRemovedWhileHeldIsTakenAgainOrLeftToTheNextHolder)
{
    const std::string path = "data/history.mdb";
    ASSERT_TRUE(db.lockFolder(path).held());
    fs::remove("data/.lock");
    EXPECT_TRUE(db.saveJson(path, json{{"saved", 1}}, ""));
    EXPECT_TRUE(log->contains("was removed or replaced; it is taken again.")) << ::testing::PrintToString(log->lines());
    auto refused = holdProbe(path);
    EXPECT_TRUE(refused->waitForOutput("refused", std::chrono::seconds(10))) << refused->output();

    fs::remove("data/.lock");
    auto holder = holdProbe(path);
    ASSERT_TRUE(holder->waitForOutput("held", std::chrono::seconds(10))) << holder->output();
    EXPECT_FALSE(db.saveJson(path, json{{"saved", 2}}, ""));
    EXPECT_EQ(json::parse(read(path)), (json{{"saved", 1}}));

    holder.reset();
    ASSERT_TRUE(db.saveJson(path, json{{"saved", 3}}, ""));
    fs::remove("data/.lock");
    fs::create_directory("data/.lock");
    EXPECT_TRUE(db.saveJson(path, json{{"saved", 4}}, ""));
    EXPECT_EQ(json::parse(read(path)), (json{{"saved", 4}}));
    auto blocked = holdProbe(path);
    EXPECT_TRUE(blocked->waitForOutput("refused", std::chrono::seconds(10))) << blocked->output();
}

} // namespace
