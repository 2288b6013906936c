// The history file as the user meets it: a file of another shape stops the start and stays as
// it was, and saves that fail (a read-only data folder, a full disk) are told in a
// notification, once for a run of failures, and again once saving works.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/stat.h>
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
const std::string folderNotMade = "[JsonDb] Cannot create folder: data. Permission denied";
const std::vector<std::string> failedSaveLines = {"[JsonDb] Cannot open file: data/history.mdb.",
                                                  "[JsonDb] Cannot write file: data/history.mdb.", folderNotMade,
                                                  failedSave};

std::size_t occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

std::vector<std::string> texts(const json& data)
{
    std::vector<std::string> found;
    for (int key = 1; data["history"].contains(std::to_string(key)); ++key)
        found.push_back(data["history"][std::to_string(key)]["text"]);
    return found;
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
        EXPECT_TRUE(exitedWithZero(run.waitForExit())) << text << "\n" << run.output();
        EXPECT_NE(run.output().find("[CheckStage] Check stage BeforeInit failed"), std::string::npos)
            << text << "\n" << run.output();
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
    EXPECT_TRUE(exitedWithZero(second.waitForExit())) << second.output();
    EXPECT_NE(second.output().find("data/history.mdb is in use by another running copy of the program"),
              std::string::npos)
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
    std::vector<std::string> noticeTitles()
    {
        testsupport::runCommand({"dunstctl", "close-all"});
        std::string history;
        testsupport::runCommand({"dunstctl", "history"}, &history);
        std::vector<std::string> titles;
        const json listed = json::parse(history, nullptr, false);
        if (!listed.is_object() || !listed.contains("data")) {
            ADD_FAILURE() << "dunstctl history gave: " << history;
            return titles;
        }
        for (const json& notice : listed["data"][0])
            titles.insert(titles.begin(), notice["summary"]["data"].get<std::string>());
        return titles;
    }

    // Waits until the notifications shown so far have the titles (a notification reaches the
    // server after the save it tells of).
    bool noticesAre(const std::vector<std::string>& titles)
    {
        return eventually([&] { return noticeTitles() == titles; });
    }

    // Copies text and waits until the program has tried to save it, in vain.
    bool copyAndWaitForFailedSave(const std::string& text)
    {
        const std::size_t before = occurrences(app->output(), failedSave);
        return testsupport::copyWithXclip(text)
               && eventually([&] { return occurrences(app->output(), failedSave) > before; });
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
    AppOptions options;
    // Root writes into any folder: without these capabilities the folder's mode holds for it too.
    if (geteuid() == 0)
        options.launcher = {"setpriv", "--bounding-set", "-dac_override,-dac_read_search"};
    start(options);
    ASSERT_TRUE(copyAndWaitForSave("first copy")) << app->output();
    ASSERT_EQ(chmod((dir / "data").c_str(), 0500), 0);
    failThenRecover([this] { ASSERT_EQ(chmod((dir / "data").c_str(), 0700), 0); });
}

// Started in a folder it may not write, the program cannot make data/: each failed save says
// why, as for a read-only data/, until the folder may be written.
TEST_F(SaveNotices, ADataFolderThatCannotBeMadeIsToldWithItsReason)
{
    AppOptions options;
    if (geteuid() == 0)
        options.launcher = {"setpriv", "--bounding-set", "-dac_override,-dac_read_search"};
    ASSERT_EQ(chmod(dir.path().c_str(), 0500), 0);
    start(options);
    ASSERT_TRUE(copyAndWaitForFailedSave("first copy")) << app->output();
    EXPECT_NE(app->output().find(folderNotMade), std::string::npos) << app->output();
    failThenRecover([this] { ASSERT_EQ(chmod(dir.path().c_str(), 0700), 0); });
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
