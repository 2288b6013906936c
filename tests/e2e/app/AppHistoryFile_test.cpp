// The history file as the user meets it: a file of another shape or kind, or a data folder that
// cannot be locked, stops the start and stays as it was; a history is made private at start and
// is written back as it was read; saves that fail (a read-only data folder, a full disk, data
// that cannot be written back) are told in a notification with their cause, once for a run of
// failures, and again once saving works; a quit that leaves copies unsaved says so.
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "AppTest.h"
#include "ChildProcess.h"
#include "DBusClient.h"
#include "Xclip.h"

namespace e2e {
namespace {

using nlohmann::json;

const std::string dataFilePath = "data/history.mdb";
const std::string failedSave = "[JsonDb] Failed to save json to file: data/history.mdb.";
const std::string refusedSave = "[ZDB] Not saved: data/history.mdb. ";
const std::vector<std::string> failedSaveLines = {"[JsonDb] Cannot open file: data/history.mdb.",
                                                  "[JsonDb] Cannot write file: data/history.mdb.", failedSave};

std::vector<std::string> texts(const json& data)
{
    std::vector<std::string> found;
    for (int key = 1; data["history"].contains(std::to_string(key)); ++key)
        found.push_back(data["history"][std::to_string(key)]["text"]);
    return found;
}

// Runs a start that must fail and returns its output; it ends by itself with status 1 and, last,
// the line "morrowpad: " + line.
std::string failedStart(const testsupport::TempDir& dir, const std::string& line, AppOptions options = {})
{
    AppProcess run(dir, std::move(options));
    const std::optional<int> status = run.waitForExit();
    EXPECT_TRUE(exitedWith(status, 1)) << run.output();
    EXPECT_TRUE(run.output().ends_with("\nmorrowpad: " + line + "\n")) << run.output();
    return run.output();
}

// Root may open any file and write into any folder: without these capabilities modes hold for
// it as for anyone.
AppOptions boundByFileModes()
{
    AppOptions options;
    if (geteuid() == 0)
        options.launcher = {"setpriv", "--bounding-set", "-dac_override,-dac_read_search"};
    return options;
}

TEST_F(AppTest, AHistoryFileOfAnotherShapeStopsTheStartAndStaysAsItWas)
{
    const std::string refused[] = {
        R"([{"text": "a", "ts": 1}])", R"("history")", "42", "true", "null",
        R"({"history": [{"text": "a", "ts": 1}]})", R"({"history": "a"})", R"({"history": 7})",
        R"({"history": false})",
    };
    for (const std::string& text : refused) {
        dir.write(dataFilePath, text);
        AppProcess run(dir);
        EXPECT_TRUE(exitedWith(run.waitForExit(), 1)) << text << "\n" << run.output();
        EXPECT_NE(run.output().find("[CheckStage] Check stage BeforeInit failed"), std::string::npos)
            << text << "\n" << run.output();
        const std::string& output = run.output();
        EXPECT_TRUE(output.ends_with("; it is left as it is. Repair it or move it away, then start again.\n")
                    && output.find("\nmorrowpad: data/history.mdb ") != std::string::npos)
            << text << "\n" << output;
        EXPECT_EQ(dir.read(dataFilePath), text);
        EXPECT_EQ(unexpectedErrors(run.output(), {"[Script] Call before_init failed", "stack traceback",
                                                  "[ScriptingMgr] [before_init] failed!", "[CheckStage]"}),
                  std::vector<std::string>{})
            << text;
    }

    // Empty containers hold no record: they read as the empty history.
    struct Accepted {
        std::string text;
        json after;
    };
    const Accepted accepted[] = {
        {R"({"history": {}, "kept": [1, "two", {"three": 3}]})", json::parse(R"({"history": null, "kept": [1, "two", {"three": 3}]})")},
        {"[]", json::parse(R"({"history": null})")},
    };
    for (const Accepted& c : accepted) {
        dir.write(dataFilePath, c.text);
        AppProcess run(dir);
        ASSERT_TRUE(run.waitUntilStarted()) << c.text << "\n" << run.output();
        EXPECT_TRUE(exitedWithZero(run.stop())) << run.output();
        EXPECT_EQ(json::parse(dir.read(dataFilePath)), c.after) << c.text;
    }
}

// Two copies whose single-instance guards cannot see each other (each keeps its locks in a place
// of its own) on one working folder: the second stops before it reads or writes the history, and
// the first goes on recording into it.
TEST_F(AppTest, ASecondProcessOnTheSameDataFolderStopsAndTheFirstGoesOn)
{
    start();
    ASSERT_TRUE(copyAndWaitForSave("recorded by the first")) << app->output();
    const std::string before = dataFile();

    testsupport::TempDir otherLocks;
    AppProcess second(otherLocks, {.workingDir = dir.path()});
    EXPECT_TRUE(exitedWith(second.waitForExit(), 1)) << second.output();
    EXPECT_TRUE(second.output().ends_with("morrowpad: data/history.mdb is in use by another running copy of the "
                                          "program; this one stops without reading or writing it. Quit that copy "
                                          "first, or start this one from another folder.\n"))
        << second.output();
    EXPECT_EQ(second.output().find("[Guard] already exist one instance."), std::string::npos)
        << "the guards saw each other";
    EXPECT_EQ(second.output().find("Successfully load json to file: data/history.mdb"), std::string::npos)
        << "the second read the history";
    EXPECT_EQ(dataFile(), before);

    ASSERT_TRUE(copyAndWaitForSave("recorded after the second start")) << app->output();
    EXPECT_EQ(texts(json::parse(dataFile())),
              (std::vector<std::string>{"recorded by the first", "recorded after the second start"}));
    stopCleanly();
}

// A data lock that cannot be taken keeps no second program out: the program stops before it
// reads or writes the history, and its last line names what is in the way and why.
TEST_F(AppTest, ADataLockThatCannotBeTakenStopsTheStartAndSaysWhy)
{
    const std::string history = R"({"history": {"1": {"text": "kept", "ts": 1}}})";
    const std::string data = (std::filesystem::canonical(dir.path()) / "data").string();
    struct Case {
        const char* name;
        std::function<void()> occupy;
        std::string reason;
    };
    const Case cases[] = {
        {"a folder", [&] { std::filesystem::create_directory(dir / "data/.lock"); }, data + "/.lock: Is a directory"},
        {"a link", [&] { std::filesystem::create_symlink("history.mdb", dir / "data/.lock"); },
         data + "/.lock: it is a symbolic link, which is never followed"},
        {"another user's file",
         [&] {
             // Root gives the file away; any other user has a file it may not read stand in.
             const std::filesystem::path lock = dir / "data/.lock";
             dir.write("data/.lock", "");
             if (geteuid() == 0) {
                 ASSERT_EQ(chown(lock.c_str(), 65534, 65534), 0);
                 ASSERT_EQ(chmod(lock.c_str(), 0600), 0);
             } else {
                 ASSERT_EQ(chmod(lock.c_str(), 0), 0);
             }
         },
         data + "/.lock: Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir / "data");
        dir.write(dataFilePath, history);
        c.occupy();
        const std::string output =
            failedStart(dir,
                        "data/history.mdb cannot be locked against other running copies of the program (" + c.reason
                            + "); this one stops without reading or writing it. Clear what is named, or start it "
                              "from another folder.",
                        boundByFileModes());
        EXPECT_EQ(output.find("Successfully load json to file: data/history.mdb"), std::string::npos) << output;
        EXPECT_EQ(dir.read(dataFilePath), history);
    }

    // Nor is there a lock where the data folder cannot be made.
    std::filesystem::remove_all(dir / "data");
    ASSERT_EQ(chmod(dir.path().c_str(), 0500), 0);
    failedStart(dir,
                "data/history.mdb cannot be locked against other running copies of the program (" + data
                    + ": Permission denied); this one stops without reading or writing it. Clear what is named, or "
                      "start it from another folder.",
                boundByFileModes());
    ASSERT_EQ(chmod(dir.path().c_str(), 0700), 0);
}

// Two programs whose single-instance guards cannot see each other, on one data folder whose lock
// file was replaced by something that cannot be locked while the first ran: the second stops,
// and none of the copies made while it was starting is lost.
TEST_F(AppTest, ASecondProgramOnADataFolderWhoseLockCannotBeTakenLosesNoCopy)
{
    start();
    ASSERT_TRUE(copyAndWaitForSave("before the second")) << app->output();
    std::filesystem::remove(dir / "data/.lock");
    std::filesystem::create_directory(dir / "data/.lock");

    testsupport::TempDir otherLocks;
    AppProcess second(otherLocks, {.workingDir = dir.path()});
    // The copies fall between the second's reading of the history, when it reads it, and its
    // own clipboard watch.
    const auto ended = [&] { return second.waitForExit(std::chrono::milliseconds(0)).has_value(); };
    ASSERT_TRUE(eventually([&] {
        return second.output().find("Successfully load json to file") != std::string::npos || ended();
    }, std::chrono::seconds(30))) << second.output();
    std::vector<std::string> expected = {"before the second"};
    for (int i = 1; i <= 6; ++i) {
        expected.push_back("while the second starts " + std::to_string(i));
        ASSERT_TRUE(copyAndWaitForSave(expected.back())) << app->output();
    }
    if (!ended() && second.waitUntilStarted()) {
        // Both watch the clipboard now; each saves its own view of the history.
        expected.push_back("after the second started");
        ASSERT_TRUE(copyAndWaitForSave(expected.back())) << app->output();
    }
    stopCleanly();
    const std::optional<int> secondStatus = ended() ? second.waitForExit() : std::optional<int>(second.stop());
    const std::vector<std::string> saved = texts(json::parse(dataFile()));
    std::size_t lost = 0;
    for (const std::string& text : expected)
        lost += std::ranges::count(saved, text) == 0 ? 1 : 0;
    EXPECT_EQ(lost, 0u) << "of " << expected.size() << " copies: " << ::testing::PrintToString(saved);
    EXPECT_TRUE(exitedWith(secondStatus, 1)) << second.output();
    EXPECT_NE(second.output().find("cannot be locked against other running copies"), std::string::npos)
        << second.output();
}

// A history that is no regular file would block the start (a fifo) or fill the memory (a link to
// /dev/zero): it is refused at once and left as it is.
TEST_F(AppTest, AHistoryThatIsNoRegularFileIsRefusedAndLeftAsItIs)
{
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;
        const char* kind;
    };
    const Case cases[] = {
        {"a fifo", [](const std::filesystem::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, "a fifo"},
        {"a link to /dev/zero", [](const std::filesystem::path& path) { std::filesystem::create_symlink("/dev/zero", path); },
         "a character device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir / "data");
        std::filesystem::create_directory(dir / "data");
        const std::filesystem::path path = dir / dataFilePath;
        c.make(path);
        const std::string output = failedStart(
            dir, "data/history.mdb cannot be read; it is left as it is. Repair it or move it away, then start again.");
        EXPECT_NE(output.find(std::string("[error] [JsonDb] Not a regular file: data/history.mdb is ") + c.kind
                              + "; it is left as it is."),
                  std::string::npos)
            << output;
        const auto status = std::filesystem::symlink_status(path);
        EXPECT_EQ(status.type(), std::string(c.name) == "a fifo" ? std::filesystem::file_type::fifo
                                                                 : std::filesystem::file_type::symlink);
    }
}

// The data folder and the history are the user's alone from the start on, not from the first
// save: nothing has been saved yet when the list is up.
TEST_F(AppTest, ADataFolderAndHistoryOpenToOthersAreMadePrivateAtStart)
{
    const std::string history = R"({"history": {"1": {"text": "older", "ts": 1}}})";
    dir.write(dataFilePath, history);
    ASSERT_EQ(chmod((dir / "data").c_str(), 0755), 0);
    ASSERT_EQ(chmod((dir / dataFilePath).c_str(), 0644), 0);
    start();
    struct stat folder {};
    struct stat file {};
    ASSERT_EQ(stat((dir / "data").c_str(), &folder), 0);
    ASSERT_EQ(stat((dir / dataFilePath).c_str(), &file), 0);
    EXPECT_EQ(folder.st_mode & 0777, 0700u);
    EXPECT_EQ(file.st_mode & 0777, 0600u);
    EXPECT_EQ(dataFile(), history) << "saved already";
    stopCleanly();
}

// Another tool may leave nulls in a record's lists: such a history goes on being saved, its
// records as they were.
TEST_F(AppTest, AHistoryWithNullsInsideItsListsGoesOnBeingSaved)
{
    const json older = json::parse(R"({"tags": ["x", null, "y"], "pair": [null, "b"], "text": "older", "ts": 1})");
    dir.write(dataFilePath, json{{"history", {{"1", older}}}, {"kept", {nullptr, 2}}}.dump());
    start();
    ASSERT_TRUE(copyAndWaitForSave("new")) << app->output();
    stopCleanly();
    const json saved = json::parse(dataFile());
    EXPECT_EQ(saved["history"]["1"], older);
    EXPECT_EQ(saved["kept"], json::parse("[null, 2]"));
    EXPECT_EQ(texts(saved), (std::vector<std::string>{"older", "new"}));
}

// The notification server is dunst on the test's own session bus.
class SaveNotices : public AppTest {
protected:
    SaveNotices()
    {
        config.write("dunstrc", "[global]\n    idle_threshold = 0\n");
        dunst = std::make_unique<testsupport::ChildProcess>(
            std::vector<std::string>{"dunst", "-config", (config / "dunstrc").string()},
            testsupport::ChildOptions{.captureOutput = true});
        testsupport::DBusClient client(std::getenv("DBUS_SESSION_BUS_ADDRESS"));
        if (!client.waitForName("org.freedesktop.Notifications", std::chrono::seconds(20)))
            ADD_FAILURE() << "dunst did not start: " << dunst->output();
    }

    // The titles of the notifications shown so far, oldest first.
    std::vector<std::string> noticeTitles() { return noticeFields("summary"); }
    std::vector<std::string> noticeBodies() { return noticeFields("body"); }

    // One field of each notification shown so far, oldest first.
    std::vector<std::string> noticeFields(const char* field)
    {
        testsupport::runCommand({"dunstctl", "close-all"});
        std::string history;
        testsupport::runCommand({"dunstctl", "history"}, &history);
        std::vector<std::string> values;
        const json listed = json::parse(history, nullptr, false);
        if (!listed.is_object() || !listed.contains("data")) {
            ADD_FAILURE() << "dunstctl history gave: " << history;
            return values;
        }
        for (const json& notice : listed["data"][0])
            values.insert(values.begin(), notice[field]["data"].get<std::string>());
        return values;
    }

    // Waits until the notifications shown so far have the titles (a notification reaches the
    // server after the save it tells of).
    bool noticesAre(const std::vector<std::string>& titles)
    {
        return eventually([&] { return noticeTitles() == titles; });
    }

    // Copies text and waits until the program has tried to save it, in vain: until the log
    // has one line more that says so.
    bool copyAndWaitForFailedSave(const std::string& text, const std::string& failureLine = failedSave)
    {
        const std::size_t before = occurrences(app->output(), failureLine);
        return testsupport::copyWithXclip(text)
               && eventually([&] { return occurrences(app->output(), failureLine) > before; });
    }

    // Saving fails, a second copy fails again, mend fixes the cause, and the next copy saves
    // all four.
    void failThenRecover(const std::function<void()>& mend)
    {
        const std::string big = std::string(100000, 'x') + " big";
        ASSERT_TRUE(copyAndWaitForFailedSave(big)) << app->output();
        ASSERT_TRUE(copyAndWaitForFailedSave("second failed copy")) << app->output();
        EXPECT_TRUE(noticesAre({"History not saved"})) << ::testing::PrintToString(noticeTitles());

        mend();
        ASSERT_TRUE(copyAndWaitForSave("saved again")) << app->output();
        EXPECT_TRUE(noticesAre({"History not saved", "History saved again"}))
            << ::testing::PrintToString(noticeTitles());
        EXPECT_EQ(texts(json::parse(dataFile())),
                  (std::vector<std::string>{"first copy", big, "second failed copy", "saved again"}));
        stopCleanly(failedSaveLines);
    }

    testsupport::TempDir config;
    std::unique_ptr<testsupport::ChildProcess> dunst;
};

TEST_F(SaveNotices, AReadOnlyDataFolderIsToldOnceAndSoIsItsEnd)
{
    start(boundByFileModes());
    ASSERT_TRUE(copyAndWaitForSave("first copy")) << app->output();
    ASSERT_EQ(chmod((dir / "data").c_str(), 0500), 0);
    failThenRecover([this] { ASSERT_EQ(chmod((dir / "data").c_str(), 0700), 0); });
}

// A history holding what cannot be written back as it is (here a list of far more nulls than
// values, which reads as numbers used as names): each save is refused, the notification names
// the content as the cause, the file keeps what it held, and the quit says the copies are lost.
TEST_F(SaveNotices, AHistoryThatCannotBeWrittenBackIsToldAsSuchAndItsCopiesAsLost)
{
    json sparse = json::array();
    for (int i = 0; i < 5000; ++i)
        sparse.push_back(nullptr);
    sparse.push_back("z");
    const std::string history = json{{"history", {{"1", {{"text", "older"}, {"ts", 1}, {"marks", sparse}}}}}}.dump();
    dir.write(dataFilePath, history);
    start();
    ASSERT_TRUE(copyAndWaitForFailedSave("never saved", refusedSave)) << app->output();
    EXPECT_TRUE(noticesAre({"History not saved"})) << ::testing::PrintToString(noticeTitles());
    EXPECT_NE(noticeBodies().back().find("data/history.mdb holds data that this program cannot write back as it is"),
              std::string::npos)
        << noticeBodies().back();
    EXPECT_TRUE(exitedWith(app->stop(), 1)) << app->output();
    EXPECT_TRUE(app->output().ends_with("\nmorrowpad: quit without saving data/history.mdb: what changed since the "
                                        "last save that worked is lost. The log above says why.\n"))
        << app->output();
    EXPECT_EQ(unexpectedErrors(app->output(), {refusedSave}), std::vector<std::string>{}) << app->output();
    EXPECT_EQ(dataFile(), history);
}

TEST_F(SaveNotices, AFullDiskIsToldOnceAndSoIsItsEnd)
{
    // A file-size limit fails writes as a full disk does (the signal it would send is ignored).
    AppOptions options;
    options.launcher = {"/bin/sh", "-c", "trap '' XFSZ; exec prlimit --fsize=65536:unlimited \"$@\"", "sh"};
    start(options);
    ASSERT_TRUE(copyAndWaitForSave("first copy")) << app->output();
    failThenRecover([this] {
        ASSERT_EQ(testsupport::runCommand({"prlimit", "--pid", std::to_string(app->pid()), "--fsize=unlimited"}), 0);
    });
}

} // namespace
} // namespace e2e
