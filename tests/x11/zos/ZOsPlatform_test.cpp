// zos.platform as scripts meet it on a desktop with a window manager: the user's language from
// the locale variables, no caret on X11, the taskbar height that a bottom panel reserves,
// elevation through the desktop's helper, and the switches that answer nothing.
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include <gmock/gmock.h>

#include "FakeProgram.h"
#include "ZOsTestState.h"

// X11's macros (None, Bool) would break the test framework's headers: included last.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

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
    static void SetUpTestSuite()
    {
        display = XOpenDisplay(nullptr);
        ASSERT_NE(display, nullptr);
    }

    static void TearDownTestSuite() { XCloseDisplay(display); }

    // A panel along the bottom edge that reserves height pixels of the screen.
    static Window bottomPanel(int height)
    {
        const int screen = DefaultScreen(display);
        const int width = DisplayWidth(display, screen);
        const int screenHeight = DisplayHeight(display, screen);
        const Window panel = XCreateSimpleWindow(display, RootWindow(display, screen), 0, screenHeight - height,
                                                 static_cast<unsigned>(width), static_cast<unsigned>(height), 0, 0, 0);
        Atom dock = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False);
        XChangeProperty(display, panel, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(&dock), 1);
        long strut[12] = {0, 0, 0, height, 0, 0, 0, 0, 0, 0, 0, width - 1};
        XChangeProperty(display, panel, XInternAtom(display, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(strut), 12);
        XChangeProperty(display, panel, XInternAtom(display, "_NET_WM_STRUT", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<unsigned char*>(strut), 4);
        XMapWindow(display, panel);
        XSync(display, False);
        return panel;
    }

    // Waits until the script reads the expected taskbar height; the last reading.
    int taskbarHeightOnceSettled(int expected)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        int height = run<int>("return zos.platform.get_taskbar_height()");
        while (height != expected && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            height = run<int>("return zos.platform.get_taskbar_height()");
        }
        return height;
    }

    static inline Display* display = nullptr;
};

TEST_F(ZOsTaskbarTest, TaskbarHeightIsWhatABottomPanelReserves)
{
    EXPECT_EQ(run<int>("return zos.platform.get_taskbar_height()"), 0);
    const Window panel = bottomPanel(40);
    EXPECT_EQ(taskbarHeightOnceSettled(40), 40);
    XDestroyWindow(display, panel);
    XSync(display, False);
    EXPECT_EQ(taskbarHeightOnceSettled(0), 0);
}

} // namespace
