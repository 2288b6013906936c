// The user interface of the real program, driven as a user drives it: the pointer and keys come
// through xdotool to the program's window, and what the entry script's listeners receive comes
// back in its log.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "TempDir.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string title = "gui input";

int xdotool(std::vector<std::string> arguments, std::string* output = nullptr)
{
    arguments.insert(arguments.begin(), "xdotool");
    return testsupport::runCommand(arguments, output);
}

// The program with the fixture's entry script in a fresh working directory.
class GuiProgram {
public:
    explicit GuiProgram(bool uiDebug)
    {
        for (const char* file : {"init.lua", "input.rml", "input.rcss", "other.xml"})
            dir.write(std::string("gui/") + file, testsupport::readFile(fs::path(FIXTURE_DIR) / file));
        dir.write("config/config.toml", "[app]\nwidth = 300\nheight = 200\ntitle = \"" + title +
                                            "\"\nrealtime = true\ninit_visible = true\n"
                                            "[debug]\nui_debug = " + (uiDebug ? "true" : "false") +
                                            "\n[script]\nentry = \"gui/init.lua\"\n");
        testsupport::ChildOptions options;
        options.captureOutput = true;
        options.workingDir = dir.path().string();
        options.env = {{"LANG", "C.UTF-8"}, {"GUI_TEST_GUARD", "gui-input-" + std::to_string(::getpid())}};
        child = std::make_unique<testsupport::ChildProcess>(std::vector<std::string>{MORROWPAD_PROGRAM}, options);
        ready = child->waitForOutput("[ready]", 60s) && findWindow();
    }
    ~GuiProgram() { child->stop(); }

    // Moves the pointer to a point of the window and waits for the frame loop to see it.
    void moveTo(int x, int y)
    {
        xdotool({"mousemove", "--window", window, std::to_string(x), std::to_string(y)});
        settle();
    }
    void key(const std::string& keys)
    {
        xdotool({"windowfocus", "--sync", window});
        xdotool({"key", "--clearmodifiers", keys});
        settle();
    }

    std::string output() { return child->output(); }
    bool waitFor(const std::string& text) { return child->waitForOutput(text, 10s); }
    // Waits for text to appear in the output after its first `from` characters.
    bool waitForAfter(const std::string& text, std::size_t from)
    {
        for (int i = 0; i < 100; ++i) {
            if (output().find(text, from) != std::string::npos)
                return true;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }

    testsupport::TempDir dir;
    std::unique_ptr<testsupport::ChildProcess> child;
    std::string window;
    bool ready = false;

private:
    bool findWindow()
    {
        for (int i = 0; i < 50 && window.empty(); ++i) {
            std::string found;
            if (xdotool({"search", "--name", title}, &found) == 0)
                window = found.substr(0, found.find('\n'));
            else
                std::this_thread::sleep_for(100ms);
        }
        return !window.empty();
    }
    void settle() { std::this_thread::sleep_for(200ms); }
};

class GuiInputTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(program.ready) << program.output(); }

    GuiProgram program{false};
};

TEST_F(GuiInputTest, AClickReachesTheBubbleListenerWithSelfFirst)
{
    program.moveTo(30, 60);
    xdotool({"click", "1"});
    ASSERT_TRUE(program.waitFor("[event] click outer self=true phase=4 at 30,60 document=true")) << program.output();
}

TEST_F(GuiInputTest, ADoubleClickReachesTheCaptureListenerAfterTheFirstClick)
{
    program.moveTo(30, 60);
    xdotool({"click", "--repeat", "2", "--delay", "80", "1"});
    ASSERT_TRUE(program.waitFor("[event] dblclick outer self=true phase=1")) << program.output();
    const std::string output = program.output();
    const auto first_click = output.find("[event] click outer");
    const auto double_click = output.find("[event] dblclick outer");
    EXPECT_LT(first_click, double_click) << output;
    EXPECT_NE(output.find("[event] click outer", double_click), std::string::npos) << output;
}

TEST_F(GuiInputTest, ADragStartedOnAChildReachesTheCaptureListenersWithPointerPositions)
{
    program.moveTo(30, 60);
    xdotool({"mousedown", "1"});
    program.moveTo(40, 65);
    program.moveTo(60, 70);
    xdotool({"mouseup", "1"});
    ASSERT_TRUE(program.waitFor("[event] dragend outer")) << program.output();
    const std::string output = program.output();
    std::size_t at = 0;
    for (const char* line : {"[event] dragstart outer self=true phase=1 at 30,60",
                                   "[event] drag outer self=true phase=1 at 40,65",
                                   "[event] drag outer self=true phase=1 at 60,70",
                                   "[event] dragend outer self=true phase=1 at 60,70"}) {
        at = output.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << output;
    }
}

TEST_F(GuiInputTest, CtrlWithTheKeypadScalesDpWithinItsBoundsAndTheKeysGoNoFurther)
{
    // "scaled" is 40dp wide: a click at x reaches it only while 40dp is wider than x pixels.
    auto hits = [&](int x) {
        const std::string line = "[event] click scaled self=true phase=2 at " + std::to_string(x) + ",10";
        const std::size_t before = program.output().size();
        program.moveTo(x, 10);
        xdotool({"click", "1"});
        program.moveTo(5, 10);
        xdotool({"click", "1"});
        // The second click always hits: once it is logged, the first one had its chance.
        EXPECT_TRUE(program.waitForAfter("at 5,10 document=true", before)) << program.output();
        return program.output().find(line, before) != std::string::npos;
    };
    EXPECT_TRUE(hits(35));
    EXPECT_FALSE(hits(45));
    program.key("ctrl+KP_Add");
    EXPECT_TRUE(hits(45));
    for (int i = 0; i < 8; ++i)
        program.key("ctrl+KP_Add");
    EXPECT_TRUE(hits(99));
    EXPECT_FALSE(hits(101));
    // The main keyboard's minus is no shortcut.
    program.key("ctrl+minus");
    EXPECT_TRUE(hits(99));
    for (int i = 0; i < 12; ++i)
        program.key("ctrl+KP_Subtract");
    EXPECT_TRUE(hits(19));
    EXPECT_FALSE(hits(21));
    // The shortcuts never reached the document; the unknown minus key did.
    const std::string output = program.output();
    EXPECT_EQ(output.find("[key] 63"), std::string::npos);
    EXPECT_EQ(output.find("[key] 65"), std::string::npos);
    EXPECT_NE(output.find("[key] 0"), std::string::npos) << output;
}

TEST_F(GuiInputTest, F8WithoutUiDebugIsConsumed)
{
    program.key("F8");
    program.key("a");
    ASSERT_TRUE(program.waitFor("[key] 12")) << program.output();
    EXPECT_EQ(program.output().find("[key] 114"), std::string::npos);
}

TEST_F(GuiInputTest, CtrlRReloadsTheStyleSheetsOfRmlDocumentsOnly)
{
    program.key("ctrl+r");
    EXPECT_TRUE(program.waitFor("[debug] [GUI] Reload StyleSheet: gui/input.rml")) << program.output();
    EXPECT_EQ(program.output().find("Reload StyleSheet: gui/other.xml"), std::string::npos);
}

} // namespace
