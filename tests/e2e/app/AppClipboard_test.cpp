// Recording the clipboard and pasting from the list with the keyboard, into the program that
// has the focus.
#include <algorithm>
#include <chrono>
#include <deque>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "AppTest.h"
#include "SelectionOwner.h"
#include "Xclip.h"

namespace e2e {
namespace {

using nlohmann::json;

TEST_F(AppTest, NewNonBlankTextsAreRecordedOnceInTurn)
{
    start();
    for (const char* text : {"alpha", "beta", "alpha"})
        ASSERT_TRUE(copyAndWaitForSave(text)) << text;
    EXPECT_EQ(recordedTexts(dataFile()), (std::vector<std::string>{"alpha", "beta", "alpha"}));

    // Neither the same text again nor blank text makes a record: the next save shows only the
    // text that follows them.
    ASSERT_TRUE(testsupport::copyWithXclip("alpha"));
    ASSERT_TRUE(testsupport::copyWithXclip("  \r\n \n"));
    ASSERT_TRUE(copyAndWaitForSave("gamma"));
    ASSERT_TRUE(copyAndWaitForSave("\t"));
    EXPECT_EQ(recordedTexts(dataFile()), (std::vector<std::string>{"alpha", "beta", "alpha", "gamma", "\t"}));

    const json history = json::parse(dataFile())["history"];
    EXPECT_TRUE(history["1"]["ts"].is_number_float());
    EXPECT_LT(history["1"]["ts"].get<double>(), history["5"]["ts"].get<double>());
    stopCleanly();
}

// A file edited by hand may have gaps in its numbers: a new copy never takes an existing one.
TEST_F(AppTest, NewRecordAfterTheLargestNumberOfAHandEditedFile)
{
    dir.write("data/history.mdb",
              R"({"history": {"1": {"text": "one", "ts": 1.5}, "3": {"text": "three", "ts": 3.5}}, "mine": [1, 2]})");
    start();
    ASSERT_TRUE(copyAndWaitForSave("four"));
    const json data = json::parse(dataFile());
    EXPECT_EQ(data["history"]["1"]["text"], "one");
    EXPECT_EQ(data["history"]["3"]["text"], "three");
    EXPECT_EQ(data["history"]["4"]["text"], "four") << dataFile();
    EXPECT_EQ(data["mine"], json::parse("[1, 2]")) << "other members survive every save";
    stopCleanly();
}

// Members of a hand-edited history that the list cannot show (a text that is not a string, a ts
// that is not a number, something that is not an object) are left out of it, one log line each
// without their content, and kept in the file as they were.
TEST_F(AppTest, BadRecordsAreLeftOutOfTheListAndKeptInTheFile)
{
    const json bad = json::parse(R"({"2": {"text": ["secret in an array"], "ts": 2.5},
        "4": {"text": "secret without a time", "ts": "soon"}, "5": "secret string", "6": 6})");
    json data = json::parse(R"({"history": {"1": {"text": "oldest", "ts": 1.5}, "3": {"text": "newest", "ts": 3.5}}})");
    data["history"].update(bad);
    dir.write("data/history.mdb", data.dump());
    start();
    ASSERT_TRUE(copyAndWaitForSave("copied"));
    const json saved = json::parse(dataFile());
    for (const auto& [key, member] : bad.items())
        EXPECT_EQ(saved["history"][key], member) << key;
    EXPECT_EQ(saved["history"]["7"]["text"], "copied") << dataFile();

    // copied, newest, oldest: the third Down finds no entry below the oldest.
    pressHotkey();
    recorder->clear();
    typeKeys({"Down", "Down", "Down", "Return"});
    EXPECT_EQ(nthPaste(1), "oldest");
    const std::string log = app->output();
    // Each script line reaches the output twice: as printed, and in the script log.
    const std::string logged = "[script] [debug] [History] record ";
    std::size_t lines = 0;
    for (std::size_t at = log.find(logged); at != std::string::npos; at = log.find(logged, at + 1))
        ++lines;
    EXPECT_EQ(lines, bad.size()) << log;
    for (const auto& [key, member] : bad.items())
        EXPECT_NE(log.find(logged + key + " left out of the list"), std::string::npos) << key;
    EXPECT_EQ(log.find("secret"), std::string::npos) << log;
    stopCleanly();
}

// An owner that sends its text too slowly, or not at all, is waited for until the read's limit
// (without holding the program): the read then fails with a line that names the cause, and the
// next copy is recorded.
TEST_F(AppTest, AnOwnerThatDoesNotDeliverInTimeIsSkippedAndTheNextCopyRecorded)
{
    start();
    struct Case {
        testsupport::Delivery delivery;
        const char* line;
        const char* next;
    };
    for (const Case& c :
         {Case{testsupport::Delivery::Trickle,
               "[ClipboardMgr] Clipboard read failed: the owner did not finish sending within the time limit",
               "after the trickle"},
          Case{testsupport::Delivery::Never, "[ClipboardMgr] Clipboard read failed: the owner stopped answering",
               "after the silence"}}) {
        SCOPED_TRACE(c.line);
        testsupport::ScriptedSelectionOwner owner({{"UTF8_STRING", "never whole", c.delivery}});
        EXPECT_TRUE(app->waitForOutput(c.line)) << app->output();
        ASSERT_TRUE(copyAndWaitForSave(c.next));
    }
    EXPECT_EQ(recordedTexts(dataFile()), (std::vector<std::string>{"after the trickle", "after the silence"}));
    stopCleanly();
}

// The newest record's text; empty before the first save.
std::string newestRecord(const std::string& dataFile)
{
    if (dataFile.empty())
        return "";
    const std::vector<std::string> texts = recordedTexts(dataFile);
    return texts.empty() ? "" : texts.back();
}

// A program that copies again as soon as it sees the list save its copy: every copy is
// recorded, in turn, also from a busy program that answers later than the list waits for it.
TEST_F(AppTest, CopiesMadeAfterEachSaveAreAllRecordedInTurn)
{
    start();
    struct Case {
        std::string name;
        std::chrono::milliseconds targetsDelay;
    };
    std::vector<std::string> copied;
    for (const Case& c : {Case{"prompt", std::chrono::milliseconds(0)}, Case{"busy", std::chrono::milliseconds(400)}}) {
        SCOPED_TRACE(c.name);
        testsupport::CopyingSelectionOwner owner({.targetsDelay = c.targetsDelay});
        for (int i = 1; i <= 5; ++i) {
            copied.push_back(c.name + " copy " + std::to_string(i));
            owner.copy(copied.back());
            ASSERT_TRUE(eventually([&] { return newestRecord(dataFile()) == copied.back(); },
                                   std::chrono::seconds(20)))
                << app->output();
        }
    }
    EXPECT_EQ(recordedTexts(dataFile()), copied);
    stopCleanly();
}

// A program that makes its text on request, or a busy one, hands its copy over late: a copy
// whose owner answers within the limit (3 s) is recorded, and the log names no failure.
TEST_F(AppTest, ACopyWhoseOwnerAnswersWithinTheLimitIsRecorded)
{
    start();
    struct Case {
        std::string name;
        std::chrono::milliseconds targetsDelay;
        std::chrono::milliseconds textDelay;
    };
    for (const Case& c : {Case{"targets after 1.5 s", std::chrono::milliseconds(1500), {}},
                          Case{"text after 1.5 s", {}, std::chrono::milliseconds(1500)},
                          Case{"text after 2.5 s", {}, std::chrono::milliseconds(2500)},
                          Case{"targets and text after 1.2 s each", std::chrono::milliseconds(1200),
                               std::chrono::milliseconds(1200)}}) {
        SCOPED_TRACE(c.name);
        testsupport::CopyingSelectionOwner owner({.targetsDelay = c.targetsDelay, .textDelay = c.textDelay});
        owner.copy(c.name);
        EXPECT_TRUE(eventually([&] { return newestRecord(dataFile()) == c.name; }, std::chrono::seconds(20)))
            << app->output();
    }
    for (const char* failure : {"[ClipboardMgr] Clipboard read failed", "[ClipboardMgr] Cannot lock clipboard"})
        EXPECT_EQ(app->output().find(failure), std::string::npos) << app->output();
    stopCleanly();
}

// While an owner takes its time, the program waits for it without stopping: the hotkey brings the
// list up before the owner has answered, and the copy is recorded once it has. A round in which
// the list came up only after the read's limit (a machine too busy) is made again.
TEST_F(AppTest, TheListComesUpWhileACopyIsBeingRead)
{
    start();
    ASSERT_TRUE(typeIntoShownList({"Escape"}, {})) << "the list of the start is put away";
    const std::string limitMet = "[ClipboardMgr] Clipboard read failed: the owner stopped answering";
    for (const std::string held : {"TARGETS", "UTF8_STRING"}) {
        SCOPED_TRACE(held);
        bool recorded = false;
        for (int round = 1; round <= 3 && !recorded; ++round) {
            const std::size_t logged = app->output().size();
            const std::string text = "held " + held + " " + std::to_string(round);
            testsupport::CopyingSelectionOwner owner({.holdUntilReleased = held});
            owner.copy(text);
            ASSERT_TRUE(eventually([&] { return owner.asked(held) > 0; })) << app->output();
            pressHotkey();
            owner.release();
            recorded = eventually([&] { return newestRecord(dataFile()) == text; }, std::chrono::seconds(20));
            EXPECT_TRUE(typeIntoShownList({"Escape"}, {}));
            if (!recorded) {
                EXPECT_NE(app->output().find(limitMet, logged), std::string::npos) << app->output().substr(logged);
            }
        }
        EXPECT_TRUE(recorded) << app->output();
    }
    stopCleanly();
}

// A copy that nobody replaced is never said to be: an owner that went away before it handed its
// copy over, or never answered within the limit, gets a line of its own, and the next copy is
// recorded.
TEST_F(AppTest, ACopyLostToItsOwnerIsNotSaidToBeReplaced)
{
    start();
    const std::string replaced = "[ClipboardMgr] Skipped copies that were replaced before they could be read";
    const std::string wentAway = "[ClipboardMgr] Skipped copies whose owner went away before they could be read";
    const std::string silent = "[ClipboardMgr] Clipboard read failed: the owner stopped answering";
    struct Case {
        std::string name;
        std::string held; // empty: an owner that never reads its connection
        std::string line;
    };
    for (const Case& c : {Case{"went away before its targets", "TARGETS", wentAway},
                          Case{"went away before its text", "UTF8_STRING", wentAway},
                          Case{"never answered", "", silent}}) {
        SCOPED_TRACE(c.name);
        const std::size_t logged = app->output().size();
        const auto saidSince = [&](const std::string& line) {
            return app->output().find(line, logged) != std::string::npos;
        };
        if (c.held.empty()) {
            testsupport::SilentSelectionOwner hung;
            EXPECT_TRUE(eventually([&] { return saidSince(c.line); }, std::chrono::seconds(20))) << app->output();
        } else {
            testsupport::CopyingSelectionOwner owner({.holdUntilReleased = c.held});
            owner.copy(c.name);
            ASSERT_TRUE(eventually([&] { return owner.asked(c.held) > 0; })) << app->output();
        }
        ASSERT_TRUE(copyAndWaitForSave("after " + c.name));
        EXPECT_TRUE(saidSince(c.line)) << app->output().substr(logged);
        EXPECT_FALSE(saidSince(replaced)) << app->output().substr(logged);
    }
    stopCleanly();
}

// Copies that replace one another before the list can read them, one after the other or each
// while the one before is being read: the newest is recorded, the records keep the order of the
// copies, and a copy passed over is said in the log.
TEST_F(AppTest, CopiesReplacedBeforeTheyAreReadLeaveALineAndTheNewestIsRecorded)
{
    start();
    const std::string skipped = "[ClipboardMgr] Skipped copies that were replaced before they could be read";
    struct Case {
        std::string name;
        std::string copyWhenAskedFor; // empty: all at once
    };
    for (const Case& c : {Case{"at once", ""}, Case{"while its targets are read", "TARGETS"},
                          Case{"while its text is read", "UTF8_STRING"}}) {
        SCOPED_TRACE(c.name);
        const std::size_t logged = app->output().size();
        std::deque<std::string> texts;
        for (int i = 1; i <= 6; ++i)
            texts.push_back(c.name + " " + std::to_string(i));
        testsupport::CopyingSelectionOwner owner({.copyWhenAskedFor = c.copyWhenAskedFor});
        if (c.copyWhenAskedFor.empty()) {
            for (const std::string& text : texts)
                owner.copy(text);
        } else {
            owner.queue({texts.begin() + 1, texts.end()});
            owner.copy(texts.front());
        }
        ASSERT_TRUE(eventually([&] { return newestRecord(dataFile()) == texts.back(); })) << app->output();

        std::vector<std::size_t> order;
        for (const std::string& text : recordedTexts(dataFile()))
            if (const auto at = std::ranges::find(texts, text); at != texts.end())
                order.push_back(static_cast<std::size_t>(at - texts.begin()));
        EXPECT_TRUE(std::ranges::is_sorted(order) && std::ranges::adjacent_find(order) == order.end());
        if (order.size() < texts.size()) {
            EXPECT_NE(app->output().find(skipped, logged), std::string::npos) << app->output().substr(logged);
        }
    }
    stopCleanly();
}

// A password manager marks a copy as secret: it is neither recorded nor logged; a copy with
// another mark is recorded.
TEST_F(AppTest, ACopyThatItsOwnerMarksSecretIsNotRecorded)
{
    start();
    {
        testsupport::ScriptedSelectionOwner passwordManager(
            {{"UTF8_STRING", "hunter2"}, {"x-kde-passwordManagerHint", "secret"}});
        EXPECT_TRUE(app->waitForOutput("[ClipboardMgr] Skipped a copy that its owner marked as secret"))
            << app->output();
    }
    {
        testsupport::ScriptedSelectionOwner other({{"UTF8_STRING", "shown"}, {"x-kde-passwordManagerHint", "public"}});
        EXPECT_TRUE(eventually([&] { return dataFile().find("shown") != std::string::npos; }));
    }
    ASSERT_TRUE(copyAndWaitForSave("after"));
    EXPECT_EQ(recordedTexts(dataFile()), (std::vector<std::string>{"shown", "after"}));
    EXPECT_EQ(app->output().find("hunter2"), std::string::npos);
    stopCleanly();
}

// The text a paste put on the clipboard outlives the program when a clipboard manager runs; a
// manager that never answers does not hold the exit.
class AppExit : public AppTest {
protected:
    // Records the text, pastes it from the list (so the program owns CLIPBOARD) and stops.
    void pasteAndStop(const std::string& text)
    {
        start();
        ASSERT_TRUE(copyAndWaitForSave(text));
        pressHotkey();
        typeKeys({"Return"});
        EXPECT_EQ(nthPaste(1), text);
        stopCleanly();
    }
};

TEST_F(AppExit, ThePastedTextGoesToTheClipboardManager)
{
    testsupport::ClipboardManager manager;
    pasteAndStop("kept after exit");
    EXPECT_EQ(manager.saved("UTF8_STRING"), "kept after exit");
    EXPECT_EQ(testsupport::pasteWithXclip(), "kept after exit");
}

TEST_F(AppExit, AHungClipboardManagerDoesNotHoldIt)
{
    testsupport::SilentSelectionOwner hungManager("CLIPBOARD_MANAGER");
    pasteAndStop("pasted");
    EXPECT_EQ(testsupport::pasteWithXclip(), std::nullopt) << "nobody took the text";
}

TEST_F(AppTest, DownDownEnterPastesTheThirdEntryIntoTheFocusedProgram)
{
    start();
    for (const char* text : {"first", "second", "third"})
        ASSERT_TRUE(copyAndWaitForSave(text));
    pressHotkey();
    recorder->clear();
    typeKeys({"Down", "Down", "Return"});
    EXPECT_EQ(nthPaste(1), "first") << "newest first: third, second, first";
    EXPECT_TRUE(waitViewable(window, false));
    // The list's keys never reached the recorder; only the paste keystroke did.
    EXPECT_EQ(presses(), (std::vector<std::string>{"press Shift_L", "press Insert"}));
    // A pasted entry that was not the newest is recorded again as the newest.
    EXPECT_TRUE(eventually([&] { return recordedTexts(dataFile()).size() == 4; }));
    EXPECT_EQ(recordedTexts(dataFile()).back(), "first");
    stopCleanly();
}

// Writing needs nothing of the clipboard's owner: a chosen entry is pasted while another program's
// copy is still on its way (its owner answers once the paste is done; the log says that the copy
// was replaced before it could be read) and while an owner that never answers holds the clipboard
// for good.
TEST_F(AppTest, AnEntryIsPastedWhateverTheClipboardsOwnerDoes)
{
    start();
    for (const char* text : {"first", "second"})
        ASSERT_TRUE(copyAndWaitForSave(text));
    // Down, Enter: the entry below the newest.
    const auto pasteTheSecondEntry = [&] {
        const std::vector<std::string> texts = recordedTexts(dataFile());
        pressHotkey();
        recorder->clear();
        typeKeys({"Down", "Return"});
        EXPECT_EQ(nthPaste(1), texts.at(texts.size() - 2)) << app->output();
    };
    {
        SCOPED_TRACE("an owner that answers late");
        testsupport::CopyingSelectionOwner slow({.holdUntilReleased = "TARGETS"});
        slow.copy("slow copy");
        ASSERT_TRUE(eventually([&] { return slow.asked("TARGETS") > 0; })) << app->output();
        const std::size_t logged = app->output().size();
        pasteTheSecondEntry();
        slow.release();
        EXPECT_TRUE(eventually([&] {
            return app->output().find("[ClipboardMgr] Skipped copies that were replaced before they could be read",
                                      logged)
                != std::string::npos;
        })) << app->output();
    }
    {
        SCOPED_TRACE("an owner that never answers");
        const std::size_t logged = app->output().size();
        testsupport::SilentSelectionOwner hung;
        ASSERT_TRUE(eventually(
            [&] {
                return app->output().find("[ClipboardMgr] Clipboard read failed: the owner stopped answering", logged)
                    != std::string::npos;
            },
            std::chrono::seconds(20)))
            << app->output();
        pasteTheSecondEntry();
    }
    EXPECT_EQ(app->output().find("Cannot lock clipboard"), std::string::npos) << app->output();
    stopCleanly();
}

// Right after start the list of a long history is still being made: keys typed then act on it
// at once (none waits for the whole list, so none outlasts the hook's bound and reaches the
// focused program).
TEST_F(AppTest, DownDownEnterWhileALongHistoryIsListedPastesTheThirdEntry)
{
    constexpr int records = 100000;
    json history = json::object();
    for (int number = 1; number <= records; ++number)
        history[std::to_string(number)] = {{"text", "record " + std::to_string(number)}, {"ts", 1000.0 + number}};
    dir.write("data/history.mdb", json{{"history", history}}.dump());
    start();
    // As the user would: once the list is on screen.
    const auto entryGrey = [](std::uint32_t pixel) { return pixel == 0x434343; };
    ASSERT_TRUE(eventually([&] { return countPixels(windowBox(window), entryGrey) > 1000; })) << "the list is drawn";
    ASSERT_EQ(app->output().find("[List] filled"), std::string::npos) << "the keys must come while the list fills";
    recorder->clear();
    typeKeys({"Down", "Down", "Return"});
    EXPECT_EQ(nthPaste(1), "record " + std::to_string(records - 2));
    EXPECT_TRUE(waitViewable(window, false));
    EXPECT_EQ(presses(), (std::vector<std::string>{"press Shift_L", "press Insert"}));
    stopCleanly();
}

TEST_F(AppTest, PasteGivesTheTextExactlyAsCopied)
{
    start();
    const std::string text = "a &lt; b &amp;&amp; c\n<tag attr=\"x\"> 'q' &nbsp;\r\n  indented\t";
    ASSERT_TRUE(copyAndWaitForSave(text));
    pressHotkey();
    typeKeys({"Return"});
    EXPECT_EQ(nthPaste(1), text);
    stopCleanly();
}

TEST_F(AppTest, ListKeysAreTakenOnlyWhileTheListIsShown)
{
    start();
    pressHotkey();
    // Up on the first entry does nothing and is still taken; other keys go through.
    ASSERT_TRUE(typeIntoShownList({"Up", "a", "Escape"}, {"press a"}));
    typeKeys({"Down"});
    EXPECT_TRUE(eventually([&] { return presses().size() >= 2; }));
    EXPECT_EQ(presses(), (std::vector<std::string>{"press a", "press Down"}));
    EXPECT_TRUE(pasted().empty());
    stopCleanly();
}

} // namespace
} // namespace e2e
