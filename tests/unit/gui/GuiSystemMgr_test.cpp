// The key-down shortcuts: F8 for the debugger, Ctrl with 0, 1 and the keypad's minus and plus
// for the pixel ratio, Ctrl+R for the documents' style sheets.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <RmlUi/Core.h>
#include <RmlUi/Debugger.h>

#include "MainPanel.h"
#include "TempDir.h"
#include "core/ConfigMgr.h"
#include "gui/GuiSystemMgr.h"

namespace {

using namespace Rml::Input;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Writes config/config.toml under the current directory and reruns ConfigMgr's before_init so the
// singleton re-reads it; empty content leaves ui_debug off, as the F8 test shows.
void useConfiguration(const std::string& content)
{
    std::filesystem::create_directories("config");
    std::ofstream("config/config.toml") << content;
    ConfigMgr::instance()->before_init();
}

class ShortcutTest : public ::testing::Test {
protected:
    ShortcutTest()
    {
        useConfiguration("");
        Rml::SetRenderInterface(&render_interface);
        Rml::Initialise();
        context = Rml::CreateContext("main", {100, 100});
    }
    ~ShortcutTest() override { Rml::Shutdown(); }

    // 1.5 is the ratio that Ctrl+0 restores, while Ctrl+1 gives 1.0; a true return means the key
    // travels on, and false means the shortcut consumed it.
    bool press(KeyIdentifier key, int modifiers, bool priority = true)
    {
        return GuiSystemMgr::processKeyDownShortcuts(context, key, modifiers, 1.5f, priority);
    }
    float ratio() const { return context->GetDensityIndependentPixelRatio(); }

    testpanel::NullRenderInterface render_interface;
    Rml::Context* context = nullptr;
};

// Each Ctrl+plus multiplies the ratio by 1.2, starting from 1.0: 1.2, 1.44, 1.728, 2.0736,
// 2.48832, and the sixth step is capped at 2.5. Twelve Ctrl+minus steps, alternating the keypad
// key and OEM minus with the NumLock bit set, stop at the floor of 0.5, and one Ctrl+OEM plus then
// gives 0.6.
TEST_F(ShortcutTest, CtrlWithTheKeypadStepsThePixelRatioWithinItsBounds)
{
    std::vector<float> up;
    for (int i = 0; i < 6; ++i) {
        EXPECT_FALSE(press(KI_ADD, KM_CTRL));
        up.push_back(ratio());
    }
    EXPECT_FLOAT_EQ(up[0], 1.2f);
    EXPECT_FLOAT_EQ(up[3], 1.2f * 1.2f * 1.2f * 1.2f);
    EXPECT_FLOAT_EQ(up[4], 2.48832f);
    EXPECT_FLOAT_EQ(up[5], 2.5f);
    for (int i = 0; i < 12; ++i)
        EXPECT_FALSE(press(i % 2 ? KI_SUBTRACT : KI_OEM_MINUS, KM_CTRL | KM_NUMLOCK));
    EXPECT_FLOAT_EQ(ratio(), 0.5f);
    EXPECT_FALSE(press(KI_OEM_PLUS, KM_CTRL));
    EXPECT_FLOAT_EQ(ratio(), 0.6f);

    EXPECT_FALSE(press(KI_0, KM_CTRL));
    EXPECT_FLOAT_EQ(ratio(), 1.5f);
    EXPECT_FALSE(press(KI_1, KM_CTRL));
    EXPECT_FLOAT_EQ(ratio(), 1.0f);
}

// Without Ctrl, or with Shift alone, nothing happens; the ratio keys and F8 act only on the
// priority pass and Ctrl+R only on the other pass, so each key sent on the wrong pass travels on
// and leaves the ratio at 1.0.
TEST_F(ShortcutTest, OtherKeysAndPassesTravelOnUnchanged)
{
    struct Case {
        KeyIdentifier key;
        int modifiers;
        bool priority;
    };
    // The main keyboard's minus and equals keys reach the library as UNKNOWN.
    const std::vector<Case> cases = {
        {KI_ADD, 0, true},      {KI_ADD, KM_SHIFT, true},  {KI_UNKNOWN, KM_CTRL, true},
        {KI_ADD, KM_CTRL, false}, {KI_0, KM_CTRL, false},  {KI_R, KM_CTRL, true},
        {KI_R, 0, false},       {KI_F8, 0, false},         {KI_A, KM_CTRL, false},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(press(c.key, c.modifiers, c.priority)) << int(c.key);
        EXPECT_FLOAT_EQ(ratio(), 1.0f) << int(c.key);
    }
    // A null context leaves even a matching shortcut to travel on.
    EXPECT_TRUE(GuiSystemMgr::processKeyDownShortcuts(nullptr, KI_ADD, KM_CTRL, 1.0f, true));
}

// F8 is consumed even while ui_debug is off, and once the configuration turns it on F8 toggles the
// debugger whatever other modifiers are held.
TEST_F(ShortcutTest, F8TogglesTheDebuggerOnlyWhenUiDebugIsOnAndIsAlwaysConsumed)
{
    Rml::Debugger::Initialise(context);
    EXPECT_FALSE(press(KI_F8, 0));
    EXPECT_FALSE(Rml::Debugger::IsVisible());

    useConfiguration("[debug]\nui_debug = true\n");
    EXPECT_FALSE(press(KI_F8, KM_CTRL | KM_SHIFT));
    EXPECT_TRUE(Rml::Debugger::IsVisible());
    EXPECT_FALSE(press(KI_F8, 0));
    EXPECT_FALSE(Rml::Debugger::IsVisible());
}

TEST_F(ShortcutTest, CtrlRReloadsTheStyleSheetsOfRmlDocumentsOnly)
{
    testsupport::TempDir dir;
    const std::string sheet = "<rml><head><link type='text/rcss' href='doc.rcss'/></head><body><div id='d'/></body></rml>";
    dir.write("doc.rml", sheet);
    dir.write("doc.RML", sheet);
    dir.write("doc.rcss", "div { display: block; height: 10px; }");
    const std::string rml = (dir / "doc.rml").string();
    const std::string upper = (dir / "doc.RML").string();
    std::vector<Rml::ElementDocument*> documents = {
        context->LoadDocument(rml),
        context->LoadDocument(upper),
        context->LoadDocumentFromMemory(sheet, ".rml"),
    };
    dir.write("doc.rcss", "div { display: block; height: 30px; }");

    CaptureStdout();
    EXPECT_FALSE(press(KI_R, KM_CTRL, false));
    const std::string log = GetCapturedStdout();
    EXPECT_NE(log.find("[debug] [GUI] Reload StyleSheet: " + rml), std::string::npos) << log;
    EXPECT_EQ(log.find("Reload StyleSheet: " + upper), std::string::npos) << log;
    EXPECT_EQ(log.find("Reload StyleSheet: .rml"), std::string::npos) << log;
    EXPECT_FLOAT_EQ(documents[0]->GetElementById("d")->GetOffsetHeight(), 30.0f);
    EXPECT_FLOAT_EQ(documents[1]->GetElementById("d")->GetOffsetHeight(), 10.0f);

    // With no document at all the key is still consumed.
    for (Rml::ElementDocument* document : documents)
        document->Close();
    // Ctrl+R is consumed even when there is no document to reload.
    EXPECT_FALSE(press(KI_R, KM_CTRL, false));
}

} // namespace
