#include <epoxy/gl.h>

#include <GLFW/glfw3.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "GlTestContext.h"
#include "sokol_gfx.h"
#include "sokol_gl.h"
#include "sokol_gp.h"

using testsupport::GlTestContext;
using testsupport::Rgba;

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;
constexpr Rgba kTransparent{0, 0, 0, 0};

const char* const kVertexSource = R"(#version 330
uniform vec4 params[1];
layout(location = 0) in vec2 position;
layout(location = 1) in vec4 colour;
out vec4 vColour;
void main() {
    gl_Position = vec4(position + params[0].xy, 0.0, 1.0);
    vColour = colour;
})";

const char* const kColourSource = R"(#version 330
in vec4 vColour;
out vec4 fragColour;
void main() { fragColour = vColour; })";

const char* const kTexturedSource = R"(#version 330
uniform sampler2D tex;
in vec4 vColour;
out vec4 fragColour;
void main() { fragColour = vColour * texture(tex, vec2(0.5)); })";

sg_shader makeShader(const char* fragmentSource, bool textured)
{
    sg_shader_desc desc{};
    desc.attrs[0].name = "position";
    desc.attrs[1].name = "colour";
    desc.vs.source = kVertexSource;
    desc.vs.uniform_blocks[0].size = 16;
    desc.vs.uniform_blocks[0].uniforms[0] = {"params", SG_UNIFORMTYPE_FLOAT4, 1};
    desc.fs.source = fragmentSource;
    if (textured)
        desc.fs.images[0] = {"tex", SG_IMAGETYPE_2D, SG_SAMPLERTYPE_FLOAT};
    return sg_make_shader(&desc);
}

sg_pipeline_desc pipelineDesc(sg_shader shader)
{
    sg_pipeline_desc desc{};
    desc.shader = shader;
    desc.layout.attrs[0].format = SG_VERTEXFORMAT_FLOAT2;
    desc.layout.attrs[1].format = SG_VERTEXFORMAT_FLOAT4;
    desc.index_type = SG_INDEXTYPE_UINT32;
    desc.colors[0].blend = {true, SG_BLENDFACTOR_SRC_ALPHA, SG_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SG_BLENDOP_ADD,
                            SG_BLENDFACTOR_ONE, SG_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SG_BLENDOP_ADD};
    return desc;
}

sg_buffer makeQuadVertices(sg_color colour)
{
    // Covers the whole viewport: x, y, r, g, b, a per corner.
    const std::array<float, 24> vertices = {
        -1, -1, colour.r, colour.g, colour.b, colour.a, 1, -1, colour.r, colour.g, colour.b, colour.a,
        1,  1,  colour.r, colour.g, colour.b, colour.a, -1, 1, colour.r, colour.g, colour.b, colour.a,
    };
    sg_buffer_desc desc{};
    desc.size = sizeof(vertices);
    desc.data = {vertices.data(), sizeof(vertices)};
    return sg_make_buffer(&desc);
}

sg_buffer makeQuadIndices()
{
    const std::array<uint32_t, 6> indices = {0, 1, 2, 0, 2, 3};
    sg_buffer_desc desc{};
    desc.size = sizeof(indices);
    desc.type = SG_BUFFERTYPE_INDEXBUFFER;
    desc.data = {indices.data(), sizeof(indices)};
    return sg_make_buffer(&desc);
}

sg_image makeImage(int width, int height, const void* pixels, size_t size)
{
    sg_image_desc desc{};
    desc.width = width;
    desc.height = height;
    desc.data.subimage[0][0] = {pixels, size};
    return sg_make_image(&desc);
}

// Everything one quad draw needs; each test spoils one piece to see the draw skipped.
struct QuadDraw {
    sg_pipeline pipeline{};
    sg_bindings bindings{};
    std::array<float, 4> params{};
    size_t paramsSize = 16;

    explicit QuadDraw(sg_color colour = {1, 0, 0, 1}, sg_shader shader = makeShader(kColourSource, false))
    {
        const sg_pipeline_desc desc = pipelineDesc(shader);
        pipeline = sg_make_pipeline(&desc);
        bindings.vertex_buffers[0] = makeQuadVertices(colour);
        bindings.index_buffer = makeQuadIndices();
    }

    void draw() const
    {
        sg_apply_pipeline(pipeline);
        sg_apply_bindings(&bindings);
        const sg_range range{params.data(), paramsSize};
        sg_apply_uniforms(SG_SHADERSTAGE_VS, 0, &range);
        sg_draw(0, 6, 1);
    }
};

class SokolGfx : public ::testing::Test {
protected:
    GlTestContext gl{kWidth, kHeight};
};

TEST(SokolSetup, NeedsACurrentContextAndEndsAtShutdown)
{
    GlTestContext gl(kWidth, kHeight);
    EXPECT_TRUE(sg_isvalid());

    sg_shutdown();
    EXPECT_FALSE(sg_isvalid());
    sg_buffer_desc desc{};
    EXPECT_EQ(sg_make_buffer(&desc).id, SG_INVALID_ID);

    glfwMakeContextCurrent(nullptr);
    sg_desc setup{};
    sg_setup(&setup);
    EXPECT_FALSE(sg_isvalid());

    glfwMakeContextCurrent(gl.window());
    setup.buffer_pool_size = -1;
    sg_setup(&setup);
    EXPECT_FALSE(sg_isvalid());

    setup.buffer_pool_size = 0;
    sg_setup(&setup);
    EXPECT_TRUE(sg_isvalid());
}

// Sets the graphics layer up afresh, so each case starts with empty pools.
void resetGraphics()
{
    sg_desc desc{};
    sg_setup(&desc);
}

struct PoolCase {
    const char* kind;
    int defaultSize;
    std::function<uint32_t(sg_shader)> make; // gets a working shader made before the pool fills
    std::function<void(uint32_t)> destroy;
};

std::vector<PoolCase> poolCases()
{
    static const uint32_t pixel = 0xFFFFFFFF;
    static const float bytes[2] = {};
    return {
        {"buffer", 128,
         [](sg_shader) {
             sg_buffer_desc desc{};
             desc.size = sizeof(bytes);
             desc.data = {bytes, sizeof(bytes)};
             return sg_make_buffer(&desc).id;
         },
         [](uint32_t id) { sg_destroy_buffer({id}); }},
        {"image", 128, [](sg_shader) { return makeImage(1, 1, &pixel, 4).id; }, [](uint32_t id) { sg_destroy_image({id}); }},
        {"shader", 32, [](sg_shader) { return makeShader(kColourSource, false).id; },
         [](uint32_t id) { sg_destroy_shader({id}); }},
        {"pipeline", 64,
         [](sg_shader shader) {
             const sg_pipeline_desc desc = pipelineDesc(shader);
             return sg_make_pipeline(&desc).id;
         },
         [](uint32_t id) { sg_destroy_pipeline({id}); }},
    };
}

TEST_F(SokolGfx, DefaultPoolsHoldTheirSizeAndReuseFreedSlots)
{
    for (const PoolCase& pool : poolCases()) {
        SCOPED_TRACE(pool.kind);
        resetGraphics();
        const sg_shader shader = pool.kind == std::string("pipeline") ? makeShader(kColourSource, false) : sg_shader{};
        const auto make = [&] { return pool.make(shader); };
        std::set<uint32_t> ids;
        for (int i = 0; i < pool.defaultSize; ++i)
            ids.insert(make());
        EXPECT_EQ(ids.count(SG_INVALID_ID), 0u);
        EXPECT_EQ(ids.size(), static_cast<size_t>(pool.defaultSize));
        EXPECT_EQ(make(), SG_INVALID_ID) << "the pool is full";

        const uint32_t freed = *ids.begin();
        pool.destroy(freed);
        const uint32_t reused = make();
        EXPECT_NE(reused, SG_INVALID_ID);
        EXPECT_NE(reused, freed) << "a stale handle must not name the new resource";
        pool.destroy(freed);
        EXPECT_EQ(make(), SG_INVALID_ID) << "destroying a stale handle freed a slot";
    }
}

// A closed window takes its context and every GL object along; the layer must still let go.
TEST_F(SokolGfx, WithoutACurrentContextReleasesFreeTheirSlotsAndShutdownEnds)
{
    for (const PoolCase& pool : poolCases()) {
        SCOPED_TRACE(pool.kind);
        resetGraphics();
        const sg_shader shader = pool.kind == std::string("pipeline") ? makeShader(kColourSource, false) : sg_shader{};
        std::vector<uint32_t> ids;
        for (int i = 0; i < pool.defaultSize; ++i)
            ids.push_back(pool.make(shader));
        glfwMakeContextCurrent(nullptr);
        pool.destroy(ids.back());
        glfwMakeContextCurrent(gl.window());
        EXPECT_NE(pool.make(shader), SG_INVALID_ID);
    }
    glfwMakeContextCurrent(nullptr);
    sg_shutdown();
    EXPECT_FALSE(sg_isvalid());
    glfwMakeContextCurrent(gl.window());
}

TEST_F(SokolGfx, ADescriptionsPoolSizeReplacesTheDefault)
{
    sg_desc desc{};
    desc.buffer_pool_size = 2;
    sg_setup(&desc);
    const PoolCase buffers = poolCases()[0];
    EXPECT_NE(buffers.make({}), SG_INVALID_ID);
    EXPECT_NE(buffers.make({}), SG_INVALID_ID);
    EXPECT_EQ(buffers.make({}), SG_INVALID_ID);
}

TEST_F(SokolGfx, DefaultPassAppliesEachClearAction)
{
    struct Case {
        const char* name;
        sg_color_attachment_action colour;
        Rgba expected;
    };
    const Case cases[] = {
        {"clear to transparent black", {SG_ACTION_CLEAR, {0, 0, 0, 0}}, kTransparent},
        {"clear to a colour", {SG_ACTION_CLEAR, {0, 1, 0, 1}}, {0, 255, 0, 255}},
        {"default action", {}, {0, 0, 0, 255}},
        {"load keeps the content", {SG_ACTION_LOAD, {}}, {255, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        sg_pass_action action{};
        action.colors[0] = c.colour;
        sg_begin_default_pass(&action, kWidth, kHeight);
        EXPECT_EQ(gl.pixel(0, 0), c.expected);
        EXPECT_EQ(gl.pixel(kWidth - 1, kHeight - 1), c.expected);
        gl.endPass();
    }
}

TEST_F(SokolGfx, BlendedDrawsLeavePremultipliedColours)
{
    const QuadDraw halfRed({1, 0, 0, 0.5f});
    const QuadDraw halfBlue({0, 0, 1, 0.5f});
    gl.beginPass();
    halfRed.draw();
    const Rgba once = gl.pixel(kWidth / 2, kHeight / 2);
    halfBlue.draw();
    const Rgba twice = gl.pixel(kWidth / 2, kHeight / 2);
    gl.endPass();

    EXPECT_NEAR(once.r, 128, 1);
    EXPECT_EQ(once.g, 0);
    EXPECT_EQ(once.b, 0);
    EXPECT_NEAR(once.a, 128, 1);
    // Blue over the premultiplied red: colour = 0.5 * blue + 0.5 * red, alpha = 0.5 + 0.5 * 0.5.
    EXPECT_NEAR(twice.r, 64, 1);
    EXPECT_NEAR(twice.b, 128, 1);
    EXPECT_NEAR(twice.a, 191, 1);
    EXPECT_EQ(gl.glError(), GLenum(GL_NO_ERROR));
}

TEST_F(SokolGfx, UniformsAndImagesReachTheShader)
{
    const uint32_t green = 0xFF00FF00; // bytes R, G, B, A = 0, 255, 0, 255
    QuadDraw textured({1, 1, 1, 1}, makeShader(kTexturedSource, true));
    textured.bindings.fs_images[0] = makeImage(1, 1, &green, 4);
    textured.params = {1.0f, 0, 0, 0}; // moves the quad right by half the viewport

    gl.beginPass();
    textured.draw();
    EXPECT_EQ(gl.pixel(kWidth / 4, kHeight / 2), kTransparent);
    EXPECT_EQ(gl.pixel(3 * kWidth / 4, kHeight / 2), (Rgba{0, 255, 0, 255}));
    gl.endPass();
}

TEST_F(SokolGfx, DrawsThatLackAWorkingPieceAreSkipped)
{
    const uint32_t white = 0xFFFFFFFF;
    struct Case {
        const char* name;
        std::function<void(QuadDraw&)> spoil;
        bool insidePass = true;
    };
    const Case cases[] = {
        {"outside a pass", [](QuadDraw&) {}, false},
        {"shader that does not compile",
         [](QuadDraw& quad) {
             const sg_pipeline_desc desc = pipelineDesc(makeShader("#version 330\nnot glsl", false));
             quad.pipeline = sg_make_pipeline(&desc);
         }},
        {"destroyed pipeline", [](QuadDraw& quad) { sg_destroy_pipeline(quad.pipeline); }},
        {"pipeline for another colour format",
         [](QuadDraw& quad) {
             sg_pipeline_desc desc = pipelineDesc(makeShader(kColourSource, false));
             desc.colors[0].pixel_format = SG_PIXELFORMAT_DEPTH_STENCIL;
             quad.pipeline = sg_make_pipeline(&desc);
         }},
        {"empty image",
         [&](QuadDraw& quad) {
             const sg_pipeline_desc desc = pipelineDesc(makeShader(kTexturedSource, true));
             quad.pipeline = sg_make_pipeline(&desc);
             quad.bindings.fs_images[0] = makeImage(0, 0, nullptr, 0);
         }},
        {"image content of the wrong size",
         [&](QuadDraw& quad) {
             const sg_pipeline_desc desc = pipelineDesc(makeShader(kTexturedSource, true));
             quad.pipeline = sg_make_pipeline(&desc);
             quad.bindings.fs_images[0] = makeImage(2, 2, &white, 4);
         }},
        {"no image for the shader's sampler",
         [](QuadDraw& quad) {
             const sg_pipeline_desc desc = pipelineDesc(makeShader(kTexturedSource, true));
             quad.pipeline = sg_make_pipeline(&desc);
         }},
        {"index buffer in the vertex slot",
         [](QuadDraw& quad) { quad.bindings.vertex_buffers[0] = quad.bindings.index_buffer; }},
        {"destroyed index buffer", [](QuadDraw& quad) { sg_destroy_buffer(quad.bindings.index_buffer); }},
        {"empty buffer",
         [](QuadDraw& quad) {
             sg_buffer_desc desc{};
             desc.type = SG_BUFFERTYPE_INDEXBUFFER;
             quad.bindings.index_buffer = sg_make_buffer(&desc);
         }},
        {"uniform block of the wrong size", [](QuadDraw& quad) { quad.paramsSize = 8; }},
        {"vertex buffer made while no context was current",
         [&](QuadDraw& quad) {
             glfwMakeContextCurrent(nullptr);
             quad.bindings.vertex_buffers[0] = makeQuadVertices({1, 0, 0, 1});
             glfwMakeContextCurrent(gl.window());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetGraphics();
        QuadDraw quad;
        c.spoil(quad);
        if (c.insidePass)
            gl.beginPass();
        quad.draw();
        if (!c.insidePass)
            gl.beginPass();
        EXPECT_EQ(gl.pixel(kWidth / 2, kHeight / 2), kTransparent);
        gl.endPass();
        EXPECT_EQ(gl.glError(), GLenum(GL_NO_ERROR));
    }
}

TEST_F(SokolGfx, ScissorRectCountsFromEitherOrigin)
{
    const QuadDraw red;
    struct Case {
        bool topLeft;
        std::array<GLint, 4> box;
        int insideY; // top-left pixel row inside the rectangle
    };
    for (const Case& c : {Case{true, {10, kHeight - 30, 20, 10}, 25}, Case{false, {10, 20, 20, 10}, kHeight - 25}}) {
        SCOPED_TRACE(c.topLeft ? "top-left" : "bottom-left");
        gl.beginPass();
        sg_apply_scissor_rect(10, 20, 20, 10, c.topLeft);
        red.draw();
        std::array<GLint, 4> box{};
        glGetIntegerv(GL_SCISSOR_BOX, box.data());
        EXPECT_EQ(box, c.box);
        EXPECT_EQ(gl.pixel(15, c.insideY), (Rgba{255, 0, 0, 255}));
        EXPECT_EQ(gl.pixel(5, c.insideY), kTransparent);
        EXPECT_EQ(gl.pixel(15, c.insideY + 15), kTransparent);
        gl.endPass();
    }
    // A new pass drops the rectangle.
    gl.beginPass();
    red.draw();
    EXPECT_EQ(gl.pixel(0, 0), (Rgba{255, 0, 0, 255}));
    gl.endPass();
}

TEST_F(SokolGfx, EmptyFramebufferFrameRunsWithoutErrors)
{
    sgp_desc painter{};
    sgp_setup(&painter);
    sgl_desc immediate{};
    sgl_setup(&immediate);
    const QuadDraw red;

    sgp_begin(0, 0);
    sgp_viewport(0, 0, 0, 0);
    sg_pass_action action{};
    sg_begin_default_pass(&action, 0, 0);
    red.draw();
    sgp_flush();
    sgp_end();
    sgl_draw();
    sg_end_pass();
    sg_commit();

    EXPECT_EQ(sgp_get_last_error(), SGP_NO_ERROR);
    EXPECT_EQ(gl.glError(), GLenum(GL_NO_ERROR));
    sgl_shutdown();
    sgp_shutdown();
}

} // namespace
