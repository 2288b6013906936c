// zos.platform as scripts meet it on a desktop with a window manager: the user's language from
// the locale variables, no caret on X11, the taskbar height and the monitor's work area that
// panels reserve, elevation through the desktop's helper, and the switches that answer nothing.
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <utility>

#include <gmock/gmock.h>

#include "FakeProgram.h"
#include "ZOsTestState.h"
#include "platform/OsMgr.h"

// X11's macros (None, Bool) would break the test framework's headers: included last.
#include "DockPanel.h"
#include "SplitScreen.h"

namespace {

using zostest::ZOsTest;

// The locale variables as the test sets them; nullptr leaves one unset.
struct LocaleCase {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    int language;
};

void setOrUnset(const char* name, const char* value)
{
    if (value)
        setenv(name, value, 1);
    else
        unsetenv(name);
}

// Puts the locale variables back as the test found them.
class LocaleRestore {
public:
    LocaleRestore()
    {
        for (std::size_t i = 0; i < names.size(); ++i) {
            const char* value = std::getenv(names[i]);
            saved[i] = value ? std::optional<std::string>(value) : std::nullopt;
        }
    }
    ~LocaleRestore()
    {
        for (std::size_t i = 0; i < names.size(); ++i)
            setOrUnset(names[i], saved[i] ? saved[i]->c_str() : nullptr);
    }

private:
    static constexpr std::array<const char*, 3> names{"LC_ALL", "LC_MESSAGES", "LANG"};
    std::array<std::optional<std::string>, 3> saved;
};

TEST_F(ZOsTest, SystemLanguageFollowsTheLocaleVariables)
{
    const LocaleCase cases[] = {
        {nullptr, nullptr, "en_US.UTF-8", 1},
        {nullptr, nullptr, "zh_CN.UTF-8", 2},
        {nullptr, nullptr, "zh_TW.UTF-8", 3},
        {nullptr, nullptr, "zh_HK.UTF-8", 3},
        {nullptr, nullptr, "ja_JP.UTF-8", 4},
        {nullptr, nullptr, "de_DE@euro", 7},
        {nullptr, nullptr, "fil_PH.UTF-8", 32},
        {nullptr, nullptr, "fi_FI.UTF-8", 21},
        {nullptr, nullptr, "C", 0},
        {nullptr, nullptr, "C.UTF-8", 0},
        {nullptr, nullptr, "POSIX", 0},
        {nullptr, nullptr, "xx_YY.UTF-8", 0},
        {nullptr, nullptr, nullptr, 0},
        // The messages' language decides: LC_ALL first, then LC_MESSAGES, then LANG.
        {"fr_FR.UTF-8", "ko_KR.UTF-8", "en_US.UTF-8", 6},
        {nullptr, "ko_KR.UTF-8", "en_US.UTF-8", 5},
        {"", "", "ru_RU.UTF-8", 9},
    };
    const LocaleRestore restore;
    for (const LocaleCase& locale : cases) {
        setOrUnset("LC_ALL", locale.lcAll);
        setOrUnset("LC_MESSAGES", locale.lcMessages);
        setOrUnset("LANG", locale.lang);
        EXPECT_EQ(run<int>("return zos.platform.get_system_language()"), locale.language)
            << "LC_ALL=" << (locale.lcAll ? locale.lcAll : "(unset)")
            << " LC_MESSAGES=" << (locale.lcMessages ? locale.lcMessages : "(unset)")
            << " LANG=" << (locale.lang ? locale.lang : "(unset)");
    }
}

TEST_F(ZOsTest, NoCaretIsFoundSoScriptsFallBackToThePointer)
{
    EXPECT_EQ(run<std::string>("return table.concat({zos.platform.get_caret_pos_info()}, ',')"), "-1,-1,0,0");
}

TEST_F(ZOsTest, HookAndRawInputSwitchesAnswerNothing)
{
    for (const char* name : {"enable_hooks", "disable_hooks", "register_raw_input", "unregister_raw_input"})
        EXPECT_EQ(run<int>(std::string("return select('#', zos.platform.") + name + "())"), 0) << name;
}

TEST_F(ZOsTest, ElevationRestartsTheProgramThroughTheDesktopsHelper)
{
    {
        const testsupport::TempDir nothing;
        const testsupport::PathOverride noHelper(nothing.path().string());
        EXPECT_FALSE(run<bool>("return zos.platform.request_admin_permission()"));
    }
    const testsupport::FakeProgram helper("pkexec");
    EXPECT_TRUE(run<bool>("return zos.platform.request_admin_permission()"));
    EXPECT_EQ(helper.waitForArguments(), "1\n" + std::filesystem::read_symlink("/proc/self/exe").string() + "\n");
}

class ZOsTaskbarTest : public ZOsTest {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(OsMgr::instance()->before_init()); }

    // Waits until the script's reading becomes expected (the window manager updates the work
    // area after the panel shows); the last reading.
    std::string settledReading(const std::string& code, const std::string& expected)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        std::string reading = run<std::string>(code);
        while (reading != expected && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            reading = run<std::string>(code);
        }
        return reading;
    }
};

TEST_F(ZOsTaskbarTest, TaskbarHeightIsWhatABottomPanelReserves)
{
    const std::string height = "return tostring(zos.platform.get_taskbar_height())";
    EXPECT_EQ(run<std::string>(height), "0");
    std::optional<testsupport::DockPanel> panel(std::in_place, testsupport::DockPanel::Edge::Bottom, 40);
    EXPECT_EQ(settledReading(height, "40"), "40");
    panel.reset();
    EXPECT_EQ(settledReading(height, "0"), "0");
}

// The work area of the monitor a point is on, or of the nearest monitor for a point off every
// screen, without the strips that panels reserve.
TEST_F(ZOsTaskbarTest, MonitorWorkAreaLeavesOutThePanels)
{
    const auto area = [](int x, int y) {
        return "return table.concat({zos.system.get_monitor_work_area(" + std::to_string(x) + ", " +
               std::to_string(y) + ")}, ',')";
    };
    EXPECT_EQ(run<std::string>(area(100, 100)), "0,0,1920,1080");
    const testsupport::DockPanel bottom(testsupport::DockPanel::Edge::Bottom, 40);
    const testsupport::DockPanel left(testsupport::DockPanel::Edge::Left, 60);
    EXPECT_EQ(settledReading(area(100, 100), "60,0,1860,1040"), "60,0,1860,1040");
    for (const auto& [x, y] : {std::pair{5, 1075}, {-500, -500}, {5000, 300}, {1919, 1079}})
        EXPECT_EQ(run<std::string>(area(x, y)), "60,0,1860,1040") << x << "," << y;
}

// One wide screen split into two logical monitors: each point gets the half it is on (the nearest
// half for a point off the screen), without the panels' strips.
TEST_F(ZOsTaskbarTest, MonitorWorkAreaIsTheLogicalMonitorsHalf)
{
    const testsupport::DockPanel left(testsupport::DockPanel::Edge::Left, 60);
    const testsupport::SplitScreen split(960);
    const auto area = [](int x, int y) {
        return "return table.concat({zos.system.get_monitor_work_area(" + std::to_string(x) + ", " +
               std::to_string(y) + ")}, ',')";
    };
    EXPECT_EQ(settledReading(area(100, 100), "60,0,900,1080"), "60,0,900,1080");
    for (const auto& [x, y, expected] : {std::tuple{959, 500, "60,0,900,1080"}, {960, 500, "960,0,960,1080"},
                                         {1919, 1079, "960,0,960,1080"}, {-500, 300, "60,0,900,1080"},
                                         {5000, 300, "960,0,960,1080"}})
        EXPECT_EQ(run<std::string>(area(x, y)), expected) << x << "," << y;
}

} // namespace
