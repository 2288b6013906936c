// zos.system and zos.clipboard as scripts meet them: the pointer and the monitor, the clock, the
// time zone, OS identification, URL opening, the clipboard's text and the paste keystroke that
// brings it into the focused program.
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <thread>
#include <utility>

#include <gmock/gmock.h>
#include <windows.h>

#include "ChildProcess.h"
#include "ClipboardHeldOpen.h"
#include "FakeProgram.h"
#include "KeyRecorder.h"
#include "SelectionOwner.h"
#include "TempDir.h"
#include "Xclip.h"
#include "ZOsTestState.h"
#include "platform/OsMgr.h"

namespace {

using zostest::ZOsTest;

class ZOsDesktopQueryTest : public ZOsTest {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(OsMgr::instance()->before_init()); }
};

// Serves our selections while the other program reads them.
void serveSelections()
{
    MSG msg;
    PeekMessageW(&msg, reinterpret_cast<HWND>(-1), WM_NULL, WM_NULL, PM_NOREMOVE);
}

TEST_F(ZOsDesktopQueryTest, PointerAndMonitorAsTheDesktopHasThem)
{
    ASSERT_EQ(testsupport::runCommand({"xdotool", "mousemove", "123", "45"}), 0);
    EXPECT_EQ(run<std::string>("return table.concat({zos.system.get_mouse_position_global()}, ',')"), "123,45");
    EXPECT_EQ(run<std::string>("return table.concat({zos.system.get_primary_monitor_size()}, ',')"), "1920,1080");
}

TEST_F(ZOsTest, ClipboardTextRoundTripsThroughTheSystemClipboard)
{
    const std::string text = "h\xC3\xA9llo \xE2\x9C\x93 two\nlines";
    run("zos.clipboard.set_clip_text('" + std::string("h\\195\\169llo \\226\\156\\147 two\\nlines") + "')");
    EXPECT_TRUE(run<bool>("return zos.clipboard.has_text()"));
    EXPECT_FALSE(run<bool>("return zos.clipboard.has_image()"));
    EXPECT_EQ(run<std::string>("return zos.clipboard.get_clip_text()"), text);
    EXPECT_EQ(testsupport::pasteWithXclip("clipboard", "", serveSelections), text);

    // As the program does, a read that comes before xclip has answered is made again later.
    const auto eventually = [&](const std::string& expression) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!run<bool>("local ok, holds = pcall(function() return " + expression + " end) return ok and holds")) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            serveSelections();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    };
    ASSERT_TRUE(testsupport::copyWithXclip("from another program"));
    EXPECT_TRUE(eventually("zos.clipboard.get_clip_text() == 'from another program'"));
    ASSERT_TRUE(testsupport::copyWithXclip("not text", "clipboard", "image/png"));
    EXPECT_TRUE(eventually("zos.clipboard.has_image()"));
    EXPECT_FALSE(run<bool>("return zos.clipboard.has_text()"));
}

// Another program's copy never holds a script up, even one whose owner never answers: it reads
// as no text, and writing replaces it.
TEST_F(ZOsTest, AProgramThatNeverAnswersHoldsNoScriptUp)
{
    testsupport::SilentSelectionOwner hung;
    EXPECT_EQ(run<std::string>("return tostring(zos.clipboard.has_text()) .. ' [' .. zos.clipboard.get_clip_text() "
                               ".. ']'"),
              "false []");
    run("zos.clipboard.set_clip_text('over the hung owner')");
    EXPECT_EQ(testsupport::pasteWithXclip("clipboard", "", serveSelections), "over the hung owner");
}

TEST_F(ZOsTest, AClipboardHeldOpenEndsTheScriptFunctionWithALuaError)
{
    testsupport::ClipboardHeldOpen heldOpen;
    ASSERT_TRUE(heldOpen.held());
    EXPECT_EQ(run<std::string>("local ok, message = pcall(zos.clipboard.get_clip_text) "
                               "return tostring(ok) .. ' ' .. tostring(message)"),
              "false Cannot lock clipboard");
    EXPECT_EQ(errorOf("zos.clipboard.set_clip_text('blocked') error('went on')"), "Cannot lock clipboard");
}

TEST_F(ZOsTest, ModuleRootCarriesItsVersion)
{
    EXPECT_EQ(run<std::string>("return zos.version"), "0.1.0");
    EXPECT_EQ(run<std::string>("return type(zos.system)"), "table");
}

TEST_F(ZOsTest, TimenowIsTheSystemClockInSecondsWithAFraction)
{
    const double before = static_cast<double>(std::time(nullptr));
    const double first = run<double>("return zos.system.timenow()");
    const double second = run<double>("return zos.system.timenow()");
    EXPECT_LE(first, second);
    EXPECT_NEAR(first, before, 2.0);
    // Three readings a few microseconds apart cannot all fall on whole seconds.
    EXPECT_TRUE(run<bool>("for _ = 1, 3 do local t = zos.system.timenow() if t ~= math.floor(t) then return true end end "
                          "return false"));
}

TEST_F(ZOsTest, TimezoneNamesTheZoneInForce)
{
    const char* saved = std::getenv("TZ");
    const std::string previous = saved ? saved : "";
    // Standard time only; then a zone whose daylight saving lasts the whole year.
    const std::pair<const char*, const char*> zones[] = {{"MPT-5", "MPT"}, {"AAA+5BBB,J1/0,J365/25", "BBB"}};
    for (const auto& [zone, name] : zones) {
        setenv("TZ", zone, 1);
        tzset();
        EXPECT_EQ(run<std::string>("return zos.system.timezone()"), name) << zone;
    }
    if (saved)
        setenv("TZ", previous.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST_F(ZOsTest, OsInfoNamesTheSystemAndItsVersion)
{
    EXPECT_THAT(run<std::string>("return zos.system.get_os_info()"), ::testing::MatchesRegex("Linux [0-9]+\\.[0-9]+"));
}

TEST_F(ZOsTest, OpenUrlHandsTheAddressToTheDesktopsOpenerAsOneArgument)
{
    const testsupport::FakeProgram opener("xdg-open");
    // Shell syntax in the address stays text: no shell sees it.
    EXPECT_EQ(run<int>("return select('#', zos.system.open_url('https://example.org/a b?q=1&r=$(touch x);y'))"), 0);
    EXPECT_EQ(opener.waitForArguments(), "1\nhttps://example.org/a b?q=1&r=$(touch x);y\n");
}

TEST_F(ZOsTest, PasteEventBringsTheClipboardTextIntoTheFocusedProgram)
{
    testsupport::KeyRecorder recorder;
    run("zos.clipboard.set_clip_text('chosen entry \\226\\156\\147')");
    EXPECT_EQ(run<int>("return select('#', zos.system.post_paste_event())"), 0);
    ASSERT_TRUE(recorder.waitForKeys(4));
    EXPECT_THAT(recorder.keys(),
                ::testing::ElementsAre("press Shift_L", "press Insert", "release Insert", "release Shift_L"));
    // Editors paste CLIPBOARD on Shift+Insert, terminals PRIMARY: both hold the text.
    ASSERT_TRUE(recorder.waitForPastes("CLIPBOARD", 1, std::chrono::seconds(10), serveSelections));
    ASSERT_TRUE(recorder.waitForPastes("PRIMARY", 1, std::chrono::seconds(10), serveSelections));
    EXPECT_THAT(recorder.pastes("CLIPBOARD"), ::testing::ElementsAre("chosen entry \xE2\x9C\x93"));
    EXPECT_THAT(recorder.pastes("PRIMARY"), ::testing::ElementsAre("chosen entry \xE2\x9C\x93"));
}

} // namespace
