// The engine's clipboard against the real X clipboard: xclip is the other program, clients of
// the test's own play programs that answer late or never, and the primary window's listener
// turns every change into one ClipboardEvent.
#include <chrono>
#include <functional>
#include <optional>
#include <utility>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CapturedLog.h"
#include "ClipboardHeldOpen.h"
#include "PlatformSession.h"
#include "SelectionOwner.h"
#include "Xclip.h"
#include "platform/ClipboardMgr.h"
#include "platform/GlobalEventMgr.h"
#include "platform/OsWindow.h"

namespace {

using namespace std::chrono_literals;

// "中文 日本語 😀📋"
const std::string kCjkAndEmoji =
    "\xe4\xb8\xad\xe6\x96\x87 \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e \xf0\x9f\x98\x80\xf0\x9f\x93\x8b";

// 4 MB of varied UTF-8, so that a lost or repeated chunk shows.
std::string largeText()
{
    std::string text;
    for (int line = 0; text.size() < 4'000'000; ++line)
        text += std::to_string(line) + " \xc3\xa9t\xc3\xa9 " + kCjkAndEmoji + "\n";
    return text;
}

class Clipboard : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(platformtest::startOsMgr("[app]\ninit_visible = false\n")); }

    static ClipboardMgr* clipboard() { return ClipboardMgr::instance(); }

    // What xclip reads while the frames go on, as they do in the program.
    static std::optional<std::string> pasted(const std::string& selection)
    {
        return testsupport::pasteWithXclip(selection, "", [] { OsMgr::instance()->processEvents(true); });
    }

    // Whether check() holds once the owner of the copy has answered, frames going on meanwhile: a
    // read that comes before the answer fails ("Cannot lock clipboard") or gets no text yet, and
    // the program reads again at the update that the answer brings.
    static bool onceAnswered(const std::function<bool()>& check)
    {
        return platformtest::pumpUntil(
            [&] {
                try {
                    return check();
                } catch (const std::runtime_error&) {
                    return false;
                }
            },
            std::chrono::seconds(10));
    }

    static std::string logOf(const std::function<void()>& work) { return testsupport::logOf(work); }
};

TEST_F(Clipboard, ReadsWhatAnotherProgramCopied)
{
    for (const std::string& text : {std::string("hello"), kCjkAndEmoji, largeText()}) {
        SCOPED_TRACE(text.size());
        ASSERT_TRUE(testsupport::copyWithXclip(text));
        // Compared without a printed difference: the large text's would be huge.
        EXPECT_TRUE(onceAnswered([&] { return clipboard()->getClipText() == text; }));
        EXPECT_TRUE(clipboard()->hasText());
        EXPECT_FALSE(clipboard()->hasImage());
    }
}

// Text is read as UTF-8 without a conversion where it is valid UTF-8; where it is not, each
// malformed part still becomes U+FFFD, as the conversion from UTF-16 makes it.
TEST_F(Clipboard, BytesThatAreNotUtf8ReadAsReplacementCharacters)
{
    const std::string bad = "\xef\xbf\xbd";
    const std::pair<std::string, std::string> cases[] = {
        {"caf\xc3\xa9 \xff end", "caf\xc3\xa9 " + bad + " end"},
        {"\xe2\x82 x", bad + " x"},
        {"\xed\xa0\x80", bad + bad + bad},
        {kCjkAndEmoji + "\xc0\xaf", kCjkAndEmoji + bad + bad},
    };
    for (const auto& [copied, read] : cases) {
        SCOPED_TRACE(testing::PrintToString(copied));
        ASSERT_TRUE(testsupport::copyWithXclip(copied, "clipboard", "UTF8_STRING"));
        std::string got;
        EXPECT_TRUE(onceAnswered([&] { return (got = clipboard()->getClipText()) == read; })) << got;
    }
}

TEST_F(Clipboard, OtherProgramsReadWhatWeWroteFromClipboardAndPrimary)
{
    for (const std::string& text : {std::string("from us"), kCjkAndEmoji, largeText()}) {
        SCOPED_TRACE(text.size());
        ASSERT_TRUE(clipboard()->setClipText(text));
        EXPECT_EQ(pasted("clipboard"), text);
        EXPECT_EQ(pasted("primary"), text);
        EXPECT_EQ(clipboard()->getClipText(), text);
    }
}

TEST_F(Clipboard, TextEndsAtTheFirstNulAndEmptyTextEmptiesTheClipboard)
{
    ASSERT_TRUE(clipboard()->setClipText(std::string("ab\0cd", 5)));
    EXPECT_EQ(clipboard()->getClipText(), "ab");
    EXPECT_EQ(pasted("clipboard"), "ab");

    EXPECT_FALSE(clipboard()->setClipText(""));
    EXPECT_EQ(testsupport::selectionOwner("CLIPBOARD"), 0u);
    EXPECT_FALSE(clipboard()->hasText());
    EXPECT_EQ(clipboard()->getClipText(), "");
}

TEST_F(Clipboard, AnImageIsNoText)
{
    ASSERT_TRUE(testsupport::copyWithXclip("\x89PNG\r\n", "clipboard", "image/png"));
    EXPECT_TRUE(onceAnswered([] { return clipboard()->hasImage(); }));
    EXPECT_FALSE(clipboard()->hasText());
    EXPECT_EQ(clipboard()->getClipText(), "");
}

// A password manager marks the copies that no history may keep; a paste still gets them.
TEST_F(Clipboard, AMonitorGetsNoTextFromACopyMarkedSecret)
{
    struct Case {
        const char* hint;
        bool secret;
    };
    for (const Case& c : {Case{"secret", true}, Case{"public", false}, Case{"secrets", false}}) {
        SCOPED_TRACE(c.hint);
        testsupport::ScriptedSelectionOwner owner({{"UTF8_STRING", "hunter2"}, {"x-kde-passwordManagerHint", c.hint}});
        EXPECT_TRUE(onceAnswered([] { return clipboard()->getClipText() == "hunter2"; }));
        EXPECT_TRUE(clipboard()->hasText());
        // Until its mark has come, the monitor gets nothing of the copy either way.
        const std::string withheld = "[ClipboardMgr] Skipped a copy that its owner marked as secret";
        if (c.secret) {
            EXPECT_TRUE(onceAnswered([&] {
                return logOf([] { clipboard()->getClipText(ClipboardReader::monitor); }).find(withheld)
                    != std::string::npos;
            }));
        } else {
            EXPECT_TRUE(onceAnswered([] { return clipboard()->getClipText(ClipboardReader::monitor) == "hunter2"; }));
        }
        EXPECT_EQ(clipboard()->hasText(ClipboardReader::monitor), !c.secret);
        EXPECT_EQ(clipboard()->getClipText(ClipboardReader::monitor), c.secret ? "" : "hunter2");
    }
}

// A program that never answers holds nothing up: its copy reads as no text, before the read's
// limit and after it (the log then says why), and a write replaces it. Only a clipboard held
// open (by another thread of ours) gives the lock error.
TEST_F(Clipboard, OnlyAClipboardHeldOpenGivesTheLockError)
{
    {
        testsupport::SilentSelectionOwner hung;
        EXPECT_FALSE(clipboard()->hasText());
        EXPECT_EQ(clipboard()->getClipText(), "");
        const std::string limitMet = "[ClipboardMgr] Clipboard read failed: the owner stopped answering";
        EXPECT_TRUE(onceAnswered(
            [&] { return logOf([] { clipboard()->hasText(); }).find(limitMet) != std::string::npos; }));
        EXPECT_EQ(clipboard()->getClipText(), "");
        EXPECT_TRUE(clipboard()->setClipText("over the hung owner"));
        EXPECT_EQ(pasted("clipboard"), "over the hung owner");
    }
    testsupport::ClipboardHeldOpen heldOpen;
    ASSERT_TRUE(heldOpen.held());
    for (const auto& operation : std::vector<std::function<void()>>{
             [] { clipboard()->getClipText(); },
             [] { clipboard()->hasText(); },
             [] { clipboard()->setClipText("blocked"); },
         }) {
        try {
            operation();
            ADD_FAILURE() << "no error";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "Cannot lock clipboard");
        }
    }
}

// Every change is one event, ours included, and so is a write over a copy whose owner answers
// later than the open waits (the write ends the request, whose answer raises no update of its
// own). A change's event is on its way once the server has made the change,
// so each step waits for the events it expects, then a while longer for any extra one.
TEST_F(Clipboard, EveryChangeIsOneClipboardEventOursIncluded)
{
    OsWindow* primary = OsMgr::instance()->getPrimaryWindow();
    std::vector<std::int16_t> events;
    int hotkeyEvents = 0;
    EventHandlerBase clipboardHandler([&](EventBase* event) { events.push_back(event->windowIndex); });
    EventHandlerBase hotkeyHandler([&](EventBase*) { ++hotkeyEvents; });
    GlobalEventMgr::instance()->addHandler(EventType::Clipboard, &clipboardHandler);
    GlobalEventMgr::instance()->addHandler(EventType::Hotkey, &hotkeyHandler);
    primary->setClipboardListener(true);
    ASSERT_TRUE(testsupport::copyWithXclip("before"));
    ASSERT_TRUE(platformtest::pumpUntil([&] { return !events.empty(); }));
    platformtest::pumpFor(300ms);
    events.clear();

    const auto eventsFor = [&](std::size_t expected) {
        platformtest::pumpUntil([&] { return events.size() >= expected; }, std::chrono::seconds(10));
        platformtest::pumpFor(300ms);
        return std::exchange(events, {});
    };
    ASSERT_TRUE(testsupport::copyWithXclip("one"));
    EXPECT_EQ(eventsFor(1), std::vector<std::int16_t>{0});
    ASSERT_TRUE(testsupport::copyWithXclip("two"));
    ASSERT_TRUE(testsupport::copyWithXclip("three"));
    EXPECT_EQ(eventsFor(2), (std::vector<std::int16_t>{0, 0}));
    ASSERT_TRUE(clipboard()->setClipText("ours"));
    EXPECT_EQ(eventsFor(1), std::vector<std::int16_t>{0});
    ASSERT_TRUE(testsupport::copyWithXclip("selected only", "primary"));
    EXPECT_TRUE(eventsFor(0).empty());

    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        testsupport::CopyingSelectionOwner busy({.targetsDelay = 30ms});
        busy.copy("busy " + std::to_string(round));
        EXPECT_EQ(eventsFor(1), std::vector<std::int16_t>{0});
        EXPECT_TRUE(clipboard()->setClipText("ours over a busy owner"));
        EXPECT_EQ(eventsFor(1), std::vector<std::int16_t>{0});
    }
    EXPECT_EQ(hotkeyEvents, 0);

    primary->setClipboardListener(false);
    ASSERT_TRUE(testsupport::copyWithXclip("unheard"));
    EXPECT_TRUE(eventsFor(0).empty());
    GlobalEventMgr::instance()->removeHandler(EventType::Clipboard, &clipboardHandler);
    GlobalEventMgr::instance()->removeHandler(EventType::Hotkey, &hotkeyHandler);
}

} // namespace
