// How the library drives a render interface: compile once, draw every frame, clip only on
// change, and release every texture and compiled mesh it made.
#include <gtest/gtest.h>

#include <RmlUi/Core.h>

#include <array>
#include <set>

#include "MainPanel.h"

using testpanel::MainPanel;

namespace {

// Counts each kind of call and tracks which mesh and texture handles are live. A draw after
// release or a second release fails the test. Meshes and textures take handles from one counter,
// so no two handles are equal.
class RecordingRenderInterface : public Rml::RenderInterface {
public:
    void RenderGeometry(Rml::Vertex*, int, int*, int, Rml::TextureHandle, const Rml::Vector2f&) override { ++immediate_draws; }
    Rml::CompiledGeometryHandle CompileGeometry(Rml::Vertex*, int, int*, int, Rml::TextureHandle) override
    {
        ++compiles;
        live_geometry.insert(++last_handle);
        return last_handle;
    }
    void RenderCompiledGeometry(Rml::CompiledGeometryHandle handle, const Rml::Vector2f&) override
    {
        EXPECT_TRUE(live_geometry.count(handle)) << "drawn after release";
        ++compiled_draws;
    }
    void ReleaseCompiledGeometry(Rml::CompiledGeometryHandle handle) override
    {
        EXPECT_EQ(live_geometry.erase(handle), 1u) << "released twice";
    }
    void EnableScissorRegion(bool enable) override
    {
        ++scissor_calls;
        scissor_enabled = enable;
    }
    void SetScissorRegion(int x, int y, int width, int height) override
    {
        ++scissor_calls;
        last_scissor = {x, y, width, height};
    }
    bool GenerateTexture(Rml::TextureHandle& texture, const Rml::byte*, const Rml::Vector2i&) override
    {
        texture = ++last_handle;
        live_textures.insert(texture);
        ++textures_made;
        return true;
    }
    void ReleaseTexture(Rml::TextureHandle texture) override
    {
        EXPECT_EQ(live_textures.erase(texture), 1u) << "released twice";
    }
    void SetTransform(const Rml::Matrix4f*) override { ADD_FAILURE() << "no document uses transforms"; }

    // Only the counters are reset; scissor_enabled and both live sets carry over between frames.
    void ResetCounts() { immediate_draws = compiled_draws = compiles = textures_made = scissor_calls = 0; }

    int immediate_draws = 0;
    int compiled_draws = 0;
    int compiles = 0;
    int textures_made = 0;
    int scissor_calls = 0;
    bool scissor_enabled = false;
    std::array<int, 4> last_scissor{};
    std::set<std::uintptr_t> live_geometry;
    std::set<std::uintptr_t> live_textures;

private:
    std::uintptr_t last_handle = 0;
};

class RenderTest : public ::testing::Test {
protected:
    // One update and render. Whatever the frame clipped, it must end with scissoring off.
    void Frame()
    {
        panel.context->Update();
        panel.context->Render();
        EXPECT_FALSE(render_interface.scissor_enabled) << "a frame must not end clipped";
    }

    RecordingRenderInterface render_interface;
    // Members are built in declaration order, so render_interface exists before panel is
    // constructed with it.
    MainPanel panel{render_interface};
};

TEST_F(RenderTest, UnchangedFrameDrawsTheCompiledMeshesAgainAndBuildsNothing)
{
    for (int i = 0; i < 30; ++i)
        panel.AddEntry("entry&nbsp;" + std::to_string(i) + "<br/>second&nbsp;line");
    Frame();
    ASSERT_GT(render_interface.compiles, 0);
    // Every mesh drawn in the first frame goes through compiled geometry, none through immediate
    // draws.
    EXPECT_EQ(render_interface.immediate_draws, 0);
    const int draws = render_interface.compiled_draws;
    const int scissors = render_interface.scissor_calls;
    // Entries scrolled out of sight are neither built nor drawn.
    EXPECT_LT(draws, 30 * 2);

    render_interface.ResetCounts();
    // Nothing changed, so the second frame must replay the same compiled draws and scissor calls
    // without compiling or making textures.
    Frame();
    EXPECT_EQ(render_interface.compiles, 0);
    EXPECT_EQ(render_interface.textures_made, 0);
    EXPECT_EQ(render_interface.compiled_draws, draws);
    EXPECT_EQ(render_interface.scissor_calls, scissors);
}

TEST_F(RenderTest, ChangingOneEntryRebuildsOnlyThatEntry)
{
    for (int i = 0; i < 5; ++i)
        panel.AddEntry("entry&nbsp;" + std::to_string(i));
    Frame();
    const size_t live = render_interface.live_geometry.size();

    render_interface.ResetCounts();
    // Hover only restyles entry 2, so its layout and every other entry's meshes stay as they were.
    panel.Entry(2)->SetPseudoClass("hover", true);
    Frame();
    // The entry's background and border: restyled, not relaid.
    EXPECT_EQ(render_interface.compiles, 1);
    Frame();
    // The entry's old mesh is released when its new one is compiled, so the number of live meshes
    // returns to what it was.
    EXPECT_EQ(render_interface.live_geometry.size(), live);
}

TEST_F(RenderTest, ClippedTextScissorsOnlyAroundTheEntryThatOverflows)
{
    panel.AddEntry("one&nbsp;line");
    // This entry overflows its height, so its text needs a scissor and the one-line entry needs
    // none.
    panel.AddEntry("first<br/>second<br/>third");
    render_interface.ResetCounts();
    Frame();
    // On for the three-line entry's text, and off again.
    EXPECT_EQ(render_interface.scissor_calls, 3);
}

// A clip wider than an int can hold: the scissor still takes in its visible part.
TEST_F(RenderTest, AClipReachingFarBeyondTheScreenStillShowsWhatIsInIt)
{
    Rml::Element* root = panel.document->GetElementById("root-area-id");
    // The inner box is 1e10px wide, beyond int range, and clips a 50px-wide child.
    root->SetInnerRML("<div style='display: block; width: 100px'>"
                      "<div style='display: block; overflow: hidden; width: 1e10px; height: 20px'>"
                      "<div style='display: block; width: 50px; height: 30px; background-color: red'/></div></div>");
    render_interface.ResetCounts();
    Frame();
    ASSERT_GT(render_interface.scissor_calls, 0);
    const auto [x, y, width, height] = render_interface.last_scissor;
    Rml::Element* clip = root->GetFirstChild()->GetFirstChild();
    // The scissor starts at the box's left, reaches past the child's right edge, and takes its
    // height of 20 from the box.
    EXPECT_EQ(x, int(clip->GetAbsoluteLeft()));
    EXPECT_GT(x + width, int(clip->GetAbsoluteLeft()) + 50);
    EXPECT_EQ(height, 20);
}

TEST_F(RenderTest, ShutdownReleasesEveryTextureAndMesh)
{
    // Chinese text and an emoji need glyph textures.
    panel.AddEntry("中文 and 😀");
    Frame();
    EXPECT_GT(render_interface.textures_made, 0);
    // A new image source makes one more texture, which Shutdown must also release.
    panel.document->GetElementById("pin_svg_id")->SetAttribute("src", "pin_active.svg");
    Frame();
    Rml::Shutdown();
    EXPECT_TRUE(render_interface.live_geometry.empty());
    EXPECT_TRUE(render_interface.live_textures.empty());
}

} // namespace
