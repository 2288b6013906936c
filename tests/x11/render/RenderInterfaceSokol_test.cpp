/*
 * Drives the UI render interface against a real GL context: SetUp opens a pass, each test sets the
 * viewport and begins a frame, draws meshes or changes scissor and transform state, then reads
 * pixels back from the framebuffer. Test pixel and scissor positions use UI coordinates with y
 * growing downwards, while GL's scissor box counts y from the bottom, so a region at UI y 20 with
 * height 50 appears as 250 - 20 - 50 = 180. TearDown fails a test that left any GL error behind,
 * even one with no checks of its own.
 */
#include "render/RenderInterfaceSokol.h"

#include <epoxy/gl.h>

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <array>
#include <vector>

#include "GlTestContext.h"
#include "TempDir.h"

using testsupport::GlTestContext;
using testsupport::Rgba;

namespace {

// The framebuffer size the GL context is created with; the scissor arithmetic below relies on the
// height of 250.
constexpr int kWidth = 400;
constexpr int kHeight = 250;
constexpr Rgba kTransparent{0, 0, 0, 0};
constexpr Rgba kRed{255, 0, 0, 255};
constexpr Rgba kGreen{0, 255, 0, 255};
constexpr Rgba kBlue{0, 0, 255, 255};
constexpr Rgba kWhite{255, 255, 255, 255};

// Owns the vertex and index storage so that draw can hand raw pointers to the interface for the
// length of the call.
struct Mesh {
    std::vector<Rml::Vertex> vertices;
    std::vector<int> indices;
};

// A rectangle in UI pixels with texture coordinates over the whole texture.
Mesh rect(float x, float y, float width, float height, Rml::Colourb colour = {255, 0, 0, 255})
{
    // Corners in the order top-left, top-right, bottom-right, bottom-left in y-down coordinates,
    // split into the triangles 0-1-2 and 0-2-3. The default colour is the same opaque red as kRed.
    return {{{{x, y}, colour, {0, 0}},
             {{x + width, y}, colour, {1, 0}},
             {{x + width, y + height}, colour, {1, 1}},
             {{x, y + height}, colour, {0, 1}}},
            {0, 1, 2, 0, 2, 3}};
}

// Column-major: the fourth column carries the offset.
Rml::Matrix4f translation(float x, float y)
{
    return Rml::Matrix4f::FromColumns({1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, y, 0, 1});
}

// Scales x and y only; z and w stay 1.
Rml::Matrix4f scale(float factor)
{
    return Rml::Matrix4f::FromColumns({factor, 0, 0, 0}, {0, factor, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1});
}

// GL's current box as x, y, width, height, with y counted from the bottom of the framebuffer.
std::array<GLint, 4> scissorBox()
{
    std::array<GLint, 4> box{};
    glGetIntegerv(GL_SCISSOR_BOX, box.data());
    return box;
}

// The context is declared before the interface, so it exists when the interface is built and is
// destroyed only after it.
class RenderInterfaceSokolTest : public ::testing::Test {
protected:
    void SetUp() override { gl.beginPass(); }
    // The error check comes before the pass ends, so it covers everything the test drew.
    void TearDown() override
    {
        EXPECT_EQ(gl.glError(), GLenum(GL_NO_ERROR));
        gl.endPass();
    }

    // The viewport must be set before BeginFrame; without it the projection is for 300 x 300, as a
    // test below shows.
    void beginFrame(int width = kWidth, int height = kHeight)
    {
        ui.SetViewport(width, height);
        ui.BeginFrame();
    }

    // The mesh is taken by value and lives until the call returns. A texture handle of 0 draws the
    // vertex colour alone.
    void draw(Mesh mesh, Rml::TextureHandle texture = 0, Rml::Vector2f offset = {})
    {
        ui.RenderGeometry(mesh.vertices.data(), static_cast<int>(mesh.vertices.size()), mesh.indices.data(),
                          static_cast<int>(mesh.indices.size()), texture, offset);
    }

    // A texture of 2 x 2 texels: red, green on the first row, blue, white on the second.
    Rml::TextureHandle fourColourTexture()
    {
        // Four bytes per texel, row by row from the top.
        const std::array<Rml::byte, 16> texels = {255, 0, 0, 255, 0, 255, 0,   255,
                                                  0,   0, 255, 255, 255, 255, 255, 255};
        Rml::TextureHandle handle = 0;
        EXPECT_TRUE(ui.GenerateTexture(handle, texels.data(), {2, 2}));
        EXPECT_NE(handle, 0u);
        return handle;
    }

    GlTestContext gl{kWidth, kHeight};
    RenderInterfaceSokol ui;
};

// The offset is added to every vertex, and the four pixels checked after the corners lie one step
// outside each edge.
TEST_F(RenderInterfaceSokolTest, GeometryCoversItsTranslatedPixelsOnly)
{
    beginFrame();
    draw(rect(10, 20, 30, 40), 0, {5, 5}); // covers pixels x 15..44, y 25..64

    EXPECT_EQ(gl.pixel(15, 25), kRed);
    EXPECT_EQ(gl.pixel(44, 64), kRed);
    for (auto [x, y] : {std::pair{14, 25}, {15, 24}, {45, 64}, {44, 65}})
        EXPECT_EQ(gl.pixel(x, y), kTransparent) << x << ", " << y;
}

// Red 255 at alpha 128 is stored as 255 * 128 / 255 = 128; the tolerance of 1 allows for rounding.
TEST_F(RenderInterfaceSokolTest, TranslucentColoursArePremultipliedForTheTransparentWindow)
{
    beginFrame();
    draw(rect(0, 0, 10, 10, {255, 0, 0, 128}));
    const Rgba pixel = gl.pixel(5, 5);
    EXPECT_NEAR(pixel.r, 128, 1);
    EXPECT_EQ(pixel.g, 0);
    EXPECT_NEAR(pixel.a, 128, 1);
}

// A handle of 0 means the interface declined to compile, and the engine then draws the geometry
// itself; rendering and releasing that handle must do nothing.
TEST_F(RenderInterfaceSokolTest, CompiledGeometryIsDeclinedAndDrawsNothing)
{
    beginFrame();
    Mesh mesh = rect(0, 0, 50, 50);
    const Rml::CompiledGeometryHandle compiled = ui.CompileGeometry(
        mesh.vertices.data(), static_cast<int>(mesh.vertices.size()), mesh.indices.data(),
        static_cast<int>(mesh.indices.size()), 0);
    EXPECT_EQ(compiled, 0u);
    ui.RenderCompiledGeometry(compiled, {0, 0});
    ui.ReleaseCompiledGeometry(compiled);
    EXPECT_EQ(gl.pixel(25, 25), kTransparent);
}

// The vertex colour multiplies each texel: a white tint leaves the texels as they are.
TEST_F(RenderInterfaceSokolTest, GeneratedTextureIsSampledAndTintedByTheVertexColour)
{
    beginFrame();
    const Rml::TextureHandle texture = fourColourTexture();
    // Drawn texel for pixel, so linear filtering samples each texel at its centre.
    draw(rect(100, 100, 2, 2, {255, 255, 255, 255}), texture);
    EXPECT_EQ(gl.pixel(100, 100), kRed);
    EXPECT_EQ(gl.pixel(101, 100), kGreen);
    EXPECT_EQ(gl.pixel(100, 101), kBlue);
    EXPECT_EQ(gl.pixel(101, 101), kWhite);

    // A tint of (0, 255, 255) turns the red texel to opaque black and leaves white as (0, 255,
    // 255).
    draw(rect(200, 100, 2, 2, {0, 255, 255, 255}), texture);
    EXPECT_EQ(gl.pixel(200, 100), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(gl.pixel(201, 101), (Rgba{0, 255, 255, 255}));

    ui.ReleaseTexture(texture);
    draw(rect(300, 100, 2, 2, {255, 255, 255, 255}), texture);
    EXPECT_EQ(gl.pixel(300, 100), kTransparent) << "a released texture draws nothing";
}

// Three bytes per texel and a row stride of 6 for the 2 x 1 image.
TEST_F(RenderInterfaceSokolTest, LoadedImageWithThreeChannelsGetsOpaqueAlpha)
{
    testsupport::TempDir dir;
    const std::string path = (dir / "rgb.png").string();
    const std::array<unsigned char, 6> rgb = {255, 0, 0, 0, 0, 255};
    ASSERT_NE(stbi_write_png(path.c_str(), 2, 1, 3, rgb.data(), 6), 0);

    beginFrame();
    Rml::TextureHandle texture = 0;
    Rml::Vector2i dimensions;
    ASSERT_TRUE(ui.LoadTexture(texture, dimensions, path));
    EXPECT_EQ(dimensions, (Rml::Vector2i{2, 1}));
    draw(rect(10, 10, 2, 1, {255, 255, 255, 255}), texture);
    EXPECT_EQ(gl.pixel(10, 10), kRed);
    EXPECT_EQ(gl.pixel(11, 10), kBlue);
}

// The call still succeeds: the sentinel size of 7 x 7 is overwritten with 0 x 0 and a non-zero
// handle comes back.
TEST_F(RenderInterfaceSokolTest, MissingImageLoadsAsAnEmptyTextureThatDrawsNothing)
{
    testsupport::TempDir dir;
    beginFrame();
    Rml::TextureHandle texture = 0;
    Rml::Vector2i dimensions{7, 7};
    EXPECT_TRUE(ui.LoadTexture(texture, dimensions, (dir / "missing.png").string()));
    EXPECT_EQ(dimensions, (Rml::Vector2i{0, 0}));
    EXPECT_NE(texture, 0u);
    draw(rect(0, 0, 50, 50, {255, 255, 255, 255}), texture);
    EXPECT_EQ(gl.pixel(25, 25), kTransparent);
}

// The region covers x 10..109 and y 20..69, and the four pixels after the corners lie just outside
// it. The region is kept while disabled, so enabling again restores it.
TEST_F(RenderInterfaceSokolTest, ScissorRegionIsAppliedFromTheBottomLeftAndDisablingCoversTheViewport)
{
    beginFrame();
    ui.SetScissorRegion(10, 20, 100, 50);
    ui.EnableScissorRegion(true);
    EXPECT_EQ(scissorBox(), (std::array<GLint, 4>{10, 180, 100, 50}));
    draw(rect(0, 0, kWidth, kHeight));
    EXPECT_EQ(gl.pixel(10, 20), kRed);
    EXPECT_EQ(gl.pixel(109, 69), kRed);
    for (auto [x, y] : {std::pair{9, 20}, {10, 19}, {110, 69}, {109, 70}})
        EXPECT_EQ(gl.pixel(x, y), kTransparent) << x << ", " << y;

    ui.EnableScissorRegion(false);
    EXPECT_EQ(scissorBox(), (std::array<GLint, 4>{0, 0, kWidth, kHeight}));
    EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST)) << "disabling applies the viewport, it does not switch scissoring off";
    draw(rect(0, 0, kWidth, kHeight, {0, 255, 0, 255}));
    EXPECT_EQ(gl.pixel(0, 0), kGreen);

    ui.EnableScissorRegion(true);
    EXPECT_EQ(scissorBox(), (std::array<GLint, 4>{10, 180, 100, 50}));
}

// Each 150-unit side becomes 150 * 400 / 300 = 200 pixels across and 150 * 250 / 300 = 125 down,
// so the last red pixel is (199, 124).
TEST_F(RenderInterfaceSokolTest, WithoutAViewportTheProjectionIsFor300By300)
{
    ui.BeginFrame();
    // Half of 300 x 300 is half of the 400 x 250 framebuffer.
    draw(rect(0, 0, 150, 150));
    EXPECT_EQ(gl.pixel(199, 124), kRed);
    EXPECT_EQ(gl.pixel(200, 124), kTransparent);
    EXPECT_EQ(gl.pixel(199, 125), kTransparent);
    ui.EnableScissorRegion(false);
    EXPECT_EQ(scissorBox(), (std::array<GLint, 4>{0, 0, 300, 300}));
}

// Translation by (100, 50): the region starts at x 110 and its bottom edge at UI y 70, which GL
// counts as 250 - 70 = 180, and the rectangle starts at (100, 50). Scale by 2: the region becomes
// (20, 20, 40, 20), 250 - 40 = 210 from the bottom, and the rectangle covers 0..19. With no
// transform the region's bottom edge is at 250 - 20 = 230.
TEST_F(RenderInterfaceSokolTest, TransformMovesGeometryAndItsScissorRegion)
{
    struct Case {
        const char* name;
        Rml::Matrix4f matrix;
        std::array<GLint, 4> box; // of the scissor region (10, 10, 20, 10)
        std::pair<int, int> drawn, notDrawn; // pixels of the rectangle (0, 0, 10, 10)
    };
    const Case cases[] = {
        {"translation", translation(100, 50), {110, 250 - 70, 20, 10}, {100, 50}, {99, 50}},
        {"scale", scale(2), {20, 250 - 40, 40, 20}, {19, 19}, {20, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        beginFrame();
        ui.SetTransform(&c.matrix);
        draw(rect(0, 0, 10, 10));
        EXPECT_EQ(gl.pixel(c.drawn.first, c.drawn.second), kRed);
        EXPECT_EQ(gl.pixel(c.notDrawn.first, c.notDrawn.second), kTransparent);
        ui.SetScissorRegion(10, 10, 20, 10);
        EXPECT_EQ(scissorBox(), c.box);

        ui.SetTransform(nullptr);
        ui.SetScissorRegion(10, 10, 20, 10);
        EXPECT_EQ(scissorBox(), (std::array<GLint, 4>{10, 230, 20, 10}));
        // Ends and reopens the pass so that each case begins in a new one.
        gl.endPass();
        gl.beginPass();
    }
}

// Plain draws come between textured ones, so every switch of texture state is exercised.
TEST_F(RenderInterfaceSokolTest, AlternatingTexturedAndPlainDrawsKeepWorkingWithoutExhaustingPools)
{
    beginFrame();
    const Rml::TextureHandle texture = fourColourTexture();
    // More draws than any pool has slots: each draw must give its buffers back.
    for (int i = 0; i < 300; ++i) {
        if (i % 2 == 0)
            draw(rect(0, 0, 2, 2, {255, 255, 255, 255}), texture);
        else
            draw(rect(0, 10, 2, 2, {0, 0, 255, 255}));
    }
    draw(rect(100, 100, 2, 2, {255, 255, 255, 255}), texture);
    draw(rect(110, 100, 2, 2, {0, 0, 255, 255}));
    EXPECT_EQ(gl.pixel(100, 100), kRed);
    EXPECT_EQ(gl.pixel(101, 101), kWhite);
    EXPECT_EQ(gl.pixel(111, 101), kBlue) << "a plain draw after a textured one is not tinted by the texture";
}

// The fixture's pass is ended and a default pass of 0 x 0 opened in its place. Nothing is expected
// here: the test passes if TearDown finds no GL error.
TEST_F(RenderInterfaceSokolTest, EmptyViewportDrawsNothingWithoutErrors)
{
    gl.endPass();
    sg_pass_action action{};
    sg_begin_default_pass(&action, 0, 0);
    beginFrame(0, 0);
    ui.SetScissorRegion(0, 0, 10, 10);
    ui.EnableScissorRegion(true);
    draw(rect(0, 0, 10, 10));
    ui.EnableScissorRegion(false);
}

} // namespace
