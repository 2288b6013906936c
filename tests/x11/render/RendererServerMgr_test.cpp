// The render server's frames on the real primary window (transparent, shown by the window
// manager): what a frame presents, read back from the window as the X server holds it, and the
// frames of an iconified window.
#include <epoxy/gl.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <utility>
#include <vector>

#include "GlTestContext.h"
#include "PlatformSession.h"
#include "platform/OsWindow.h"
#include "render/RendererServerMgr.h"
#include "sokol_gfx.h"
#include "sokol_gp.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#define GLFW_EXPOSE_NATIVE_X11
#include <GLFW/glfw3.h>
#include <GLFW/glfw3native.h>
#include <X11/Xutil.h>

using testsupport::Rgba;

namespace {

constexpr Rgba kTransparent{0, 0, 0, 0};
constexpr Rgba kRed{255, 0, 0, 255};

// The window's X image: its size and its pixels counted by colour.
struct WindowImage {
    int width = 0;
    int height = 0;
    std::map<uint32_t, int> counts; // ARGB as the 32-bit visual packs it -> pixels

    int count(Rgba colour) const
    {
        const uint32_t packed = uint32_t(colour.a) << 24 | uint32_t(colour.r) << 16 | uint32_t(colour.g) << 8 | colour.b;
        const auto it = counts.find(packed);
        return it == counts.end() ? 0 : it->second;
    }
    // False for an image that could not be read.
    bool whollyOf(Rgba colour) const { return width > 0 && count(colour) == width * height; }
};

OsWindow* window()
{
    return OsMgr::instance()->getPrimaryWindow();
}

WindowImage readWindowImage()
{
    Display* display = glfwGetX11Display();
    const Window x11Window = glfwGetX11Window(window()->getGlfwWindow());
    XWindowAttributes attributes{};
    XGetWindowAttributes(display, x11Window, &attributes);
    WindowImage image;
    XImage* pixels = XGetImage(display, x11Window, 0, 0, static_cast<unsigned>(attributes.width),
                               static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
    if (pixels == nullptr)
        return image;
    image.width = attributes.width;
    image.height = attributes.height;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            ++image.counts[static_cast<uint32_t>(XGetPixel(pixels, x, y))];
    XDestroyImage(pixels);
    return image;
}

std::pair<int, int> framebufferSize()
{
    int width = 0;
    int height = 0;
    glfwGetFramebufferSize(window()->getGlfwWindow(), &width, &height);
    return {width, height};
}

// Presents a frame of opaque red through the graphics layer alone, so that a later frame has
// something to clear.
void presentRed()
{
    const auto [width, height] = framebufferSize();
    sg_pass_action action{};
    action.colors[0] = {SG_ACTION_CLEAR, {1.0f, 0.0f, 0.0f, 1.0f}};
    sg_begin_default_pass(&action, width, height);
    sg_end_pass();
    sg_commit();
    OsMgr::instance()->swapBuffers();
}

// Runs one frame of the render server; true when the whole back buffer was transparent black
// while the frame's pass was open.
bool frameClearsToTransparent()
{
    const auto [width, height] = framebufferSize();
    std::vector<Rgba> pixels(static_cast<size_t>(width) * height);
    RendererServerMgr::instance()->beginFrame();
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    RendererServerMgr::instance()->endFrame();
    return !pixels.empty() && std::ranges::all_of(pixels, [](Rgba pixel) { return pixel == kTransparent; });
}

class RendererServer : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(platformtest::startOsMgr(
            "[app]\nwidth = 200\nheight = 120\ninit_visible = true\ninit_transparent = true\n"));
        ASSERT_TRUE(RendererServerMgr::instance()->before_init());
        ASSERT_TRUE(RendererServerMgr::instance()->init());
        ASSERT_TRUE(platformtest::pumpUntil([] { return window()->isVisible(); }));
    }
    static void TearDownTestSuite() { RendererServerMgr::instance()->shutdown(); }

    void SetUp() override
    {
        ASSERT_TRUE(sg_isvalid());
        ASSERT_TRUE(sgp_is_valid());
        window()->makeContextCurrent();
        presentRed();
        const WindowImage red = readWindowImage();
        ASSERT_TRUE(red.whollyOf(kRed)) << "the window shows what is presented";
    }
};

TEST_F(RendererServer, AFrameClearsTheWholeWindowToTransparentBlackAndPresentsIt)
{
    EXPECT_TRUE(frameClearsToTransparent());
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(sgp_get_last_error(), SGP_NO_ERROR);
    const WindowImage image = readWindowImage();
    EXPECT_EQ(image.width, framebufferSize().first);
    EXPECT_TRUE(image.whollyOf(kTransparent)) << "alpha 0 lets the desktop show through";
}

// On X11 an iconified window keeps its size; frames of it must work all the same.
TEST_F(RendererServer, AnIconifiedWindowStillBeginsAndEndsItsFrames)
{
    glfwIconifyWindow(window()->getGlfwWindow());
    ASSERT_TRUE(platformtest::pumpUntil([] { return window()->isIconified(); }));
    for (int frame = 0; frame < 3; ++frame) {
        RendererServerMgr::instance()->beginFrame();
        RendererServerMgr::instance()->endFrame();
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(sgp_get_last_error(), SGP_NO_ERROR);

    window()->show();
    ASSERT_TRUE(platformtest::pumpUntil([] { return !window()->isIconified(); }));
    EXPECT_TRUE(frameClearsToTransparent());
    EXPECT_EQ(sgp_get_last_error(), SGP_NO_ERROR);
}

} // namespace
