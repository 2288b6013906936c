// The GUI system on the real primary window: the context's size and pixel ratio from the first
// pump on, an iconified window that keeps them, and the UI's clipboard through the engine's.
#include <chrono>
#include <string>

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <RmlUi/Core.h>

#include "PlatformSession.h"
#include "SelectionOwner.h"
#include "Xclip.h"
#include "gui/GuiBackend.h"
#include "gui/GuiSystemMgr.h"
#include "platform/OsWindow.h"

namespace {

class GuiSystem : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // One 320x240 window, visible from the start, is shared by every test in the suite, so
        // context state carries over from test to test.
        ASSERT_TRUE(platformtest::startOsMgr("[app]\nwidth = 320\nheight = 240\ninit_visible = true\n"));
        ASSERT_TRUE(GuiSystemMgr::instance()->init());
    }
    static void TearDownTestSuite() { GuiSystemMgr::instance()->shutdown(); }

    static Rml::Context* context() { return GuiSystemMgr::instance()->getContext(); }
    static OsWindow* window() { return OsMgr::instance()->getPrimaryWindow(); }
    static void pump() { OsMgr::instance()->processEvents(true); }
};

TEST_F(GuiSystem, TheFirstPumpGivesTheContextTheFramebufferAndTheContentScaleOnce)
{
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(window()->getGlfwWindow(), &width, &height);
    float scale = 0.0f;
    glfwGetWindowContentScale(window()->getGlfwWindow(), &scale, nullptr);

    // A ratio of 2.0 set before the first pump is replaced by the window's content scale. The same
    // value set after that pump is kept, so the scale is applied only once.
    context()->SetDensityIndependentPixelRatio(2.0f);
    pump();
    EXPECT_EQ(context()->GetDimensions(), Rml::Vector2i(width, height));
    EXPECT_FLOAT_EQ(context()->GetDensityIndependentPixelRatio(), scale);
    context()->SetDensityIndependentPixelRatio(2.0f);
    pump();
    EXPECT_FLOAT_EQ(context()->GetDensityIndependentPixelRatio(), 2.0f);
    // Input comes only during a pump.
    EXPECT_EQ(GuiBackend::getCurrentContext(), nullptr);
}

TEST_F(GuiSystem, AnIconifiedWindowKeepsTheContextsLastSize)
{
    const Rml::Vector2i before = context()->GetDimensions();
    // Unfocusing is expected to iconify the window, and the test waits until it reports that.
    window()->setFocus(false);
    ASSERT_TRUE(platformtest::pumpUntil([] { return window()->isIconified(); }));

    // A framebuffer-size callback is delivered by hand between begin and end, as during a pump.
    // While the window is iconified it must leave the size alone, even after an update.
    GuiBackend::beginProcessEvents(window()->getGlfwWindow(), context(), nullptr);
    GuiSystemMgr::instance()->onFramebufferSize(window()->getGlfwWindow(), 500, 400);
    GuiBackend::endProcessEvents();
    GuiSystemMgr::instance()->update(0.0f);
    EXPECT_EQ(context()->GetDimensions(), before);

    window()->show();
    ASSERT_TRUE(platformtest::pumpUntil([] { return !window()->isIconified(); }));
    GuiBackend::beginProcessEvents(window()->getGlfwWindow(), context(), nullptr);
    GuiSystemMgr::instance()->onFramebufferSize(window()->getGlfwWindow(), 500, 400);
    GuiBackend::endProcessEvents();
    // Once the window is restored, the same callback resizes the context to 500x400.
    EXPECT_EQ(context()->GetDimensions(), Rml::Vector2i(500, 400));
}

TEST_F(GuiSystem, TheUiClipboardIsTheSystemClipboard)
{
    Rml::SystemInterface* system = GuiBackend::getSystemInterface();
    ASSERT_TRUE(testsupport::copyWithXclip("copied elsewhere"));
    std::string text = "old";
    // The read overwrites the string's old contents with the copied text.
    system->GetClipboardText(text);
    EXPECT_EQ(text, "copied elsewhere");

    // The user asked for the paste: it waits for an owner slower than a read waits for.
    {
        testsupport::CopyingSelectionOwner late(
            {.targetsDelay = std::chrono::milliseconds(300), .textDelay = std::chrono::milliseconds(300)});
        late.copy("copied by a slow program");
        system->GetClipboardText(text);
        EXPECT_EQ(text, "copied by a slow program");
    }

    // For an image-only copy the read yields an empty string, replacing the earlier text.
    ASSERT_TRUE(testsupport::copyWithXclip("\x89PNG\r\n", "clipboard", "image/png"));
    system->GetClipboardText(text);
    EXPECT_EQ(text, "");

    system->SetClipboardText("from the UI");
    // pump is passed so that our side answers xclip's request while xclip waits.
    EXPECT_EQ(testsupport::pasteWithXclip("clipboard", "", pump), "from the UI");
}

} // namespace
