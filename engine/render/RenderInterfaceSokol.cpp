/*
 * Draws RmlUi geometry through sokol_gfx. Two shaders, plain colour and textured, share one
 * pipeline description, and RenderGeometry rebuilds the pipeline only when the needed shader
 * differs from the last one. Each draw converts colours to floats, uploads vertices and indices
 * into immutable buffers that are made and destroyed within the call, and passes the translation
 * plus the combined projection-transform as five vec4 uniforms. SetViewport must precede
 * BeginFrame so the projection uses the current size. Scissor rectangles are flipped from RmlUi's
 * top-left origin, or boxed around their transformed corners when a transform is active.
 */
#include "RenderInterfaceSokol.h"

#include <stb_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

// A vertex as the shaders read it: the colour bytes scaled to 0..1.
struct ShaderVertex {
    float x, y;
    float r, g, b, a;
    float u, v;
};
// Two position, four colour and two texture floats: 8 x 4 = 32 bytes, the stride the pipeline
// layout uses.
static_assert(sizeof(ShaderVertex) == 32);
// Indices are uploaded directly as uint32 index data, which needs int to be 32 bits.
static_assert(sizeof(int) == sizeof(uint32_t), "UI indices are uploaded as they are");

// vec4 0: translation; vec4 1 to 4: the transform's columns.
constexpr int kUniformVectors = 5;
// 5 vectors x 4 floats x 4 bytes = 80 bytes, the size of the vertex uniform block.
constexpr size_t kUniformBytes = kUniformVectors * 4 * sizeof(float);

std::string vertexSource(const char* uniformName)
{
    // The uniform array name is spliced in and aliased to params, so both shaders share one body
    // while each declares its own name. The translation is added before the transform is applied.
    return std::string("#version 330\nuniform vec4 ") + uniformName + "[5];\n#define params " + uniformName +
           R"(
layout(location = 0) in vec2 inPosition;
layout(location = 1) in vec4 inColor0;
layout(location = 2) in vec2 inTexCoord0;
out vec4 color;
out vec2 uv;
void main() {
    mat4 transform = mat4(params[1], params[2], params[3], params[4]);
    gl_Position = transform * vec4(inPosition + params[0].xy, 0.0, 1.0);
    color = inColor0;
    uv = inTexCoord0;
}
)";
}

const char* const kColorFragmentSource = R"(#version 330
in vec4 color;
out vec4 fragColor;
void main() {
    fragColor = color;
}
)";

const char* const kTexturedFragmentSource = R"(#version 330
uniform sampler2D _tex;
in vec4 color;
in vec2 uv;
out vec4 fragColor;
void main() {
    fragColor = color * texture(_tex, uv);
}
)";

sg_shader makeShader(const char* label, const char* uniformName, const char* fragmentSource, bool textured)
{
    const std::string vertex = vertexSource(uniformName);
    sg_shader_desc desc{};
    desc.attrs[0].name = "inPosition";
    desc.attrs[1].name = "inColor0";
    // Only the textured shader reads the texture coordinate.
    if (textured)
        desc.attrs[2].name = "inTexCoord0";
    desc.vs.source = vertex.c_str();
    desc.vs.entry = "main";
    // Under std140 an array of vec4 has no padding, so 80 bytes matches the five vectors exactly.
    desc.vs.uniform_blocks[0].size = kUniformBytes;
    desc.vs.uniform_blocks[0].layout = SG_UNIFORMLAYOUT_STD140;
    desc.vs.uniform_blocks[0].uniforms[0] = {uniformName, SG_UNIFORMTYPE_FLOAT4, kUniformVectors};
    desc.fs.source = fragmentSource;
    desc.fs.entry = "main";
    if (textured)
        desc.fs.images[0] = {"_tex", SG_IMAGETYPE_2D, SG_SAMPLERTYPE_FLOAT};
    desc.label = label;
    return sg_make_shader(&desc);
}

sg_pipeline_desc makePipelineDesc(sg_shader shader)
{
    sg_pipeline_desc desc{};
    desc.shader = shader;
    desc.layout.buffers[0].stride = sizeof(ShaderVertex);
    desc.layout.attrs[0].format = SG_VERTEXFORMAT_FLOAT2;
    desc.layout.attrs[1].format = SG_VERTEXFORMAT_FLOAT4;
    desc.layout.attrs[2].format = SG_VERTEXFORMAT_FLOAT2;
    desc.primitive_type = SG_PRIMITIVETYPE_TRIANGLES;
    desc.index_type = SG_INDEXTYPE_UINT32;
    desc.cull_mode = SG_CULLMODE_NONE;
    desc.sample_count = 1;
    // The projection sends every UI vertex to depth 0, so with less-equal every fragment passes
    // and overlapping geometry draws in submission order.
    desc.depth = {SG_PIXELFORMAT_DEPTH_STENCIL, SG_COMPAREFUNC_LESS_EQUAL, true};
    desc.colors[0].pixel_format = SG_PIXELFORMAT_RGBA8;
    desc.colors[0].write_mask = SG_COLORMASK_RGBA;
    // Straight-alpha input blended this way leaves premultiplied colour in the framebuffer, which is
    // what a transparent window is composited with.
    desc.colors[0].blend = {true,
                            SG_BLENDFACTOR_SRC_ALPHA,
                            SG_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                            SG_BLENDOP_ADD,
                            SG_BLENDFACTOR_ONE,
                            SG_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
                            SG_BLENDOP_ADD};
    desc.label = "RmlUi-Pipeline";
    return desc;
}

std::vector<ShaderVertex> convert(const Rml::Vertex* vertices, int count)
{
    // A negative count gives an empty vector rather than a huge allocation.
    std::vector<ShaderVertex> converted(static_cast<size_t>(std::max(count, 0)));
    for (size_t i = 0; i < converted.size(); ++i) {
        const Rml::Vertex& in = vertices[i];
        // Colour bytes become 0..1 floats; e.g. alpha 128 gives 128/255, about 0.502.
        converted[i] = {in.position.x,        in.position.y,        in.colour.red / 255.0f,
                        in.colour.green / 255.0f, in.colour.blue / 255.0f, in.colour.alpha / 255.0f,
                        in.tex_coord.x,       in.tex_coord.y};
    }
    return converted;
}

sg_buffer makeBuffer(sg_buffer_type type, const void* data, size_t size, const char* label)
{
    sg_buffer_desc desc{};
    desc.size = size;
    desc.type = type;
    // Immutable contents are fixed at creation, which is why each draw makes fresh buffers.
    desc.usage = SG_USAGE_IMMUTABLE;
    desc.data = {data, size};
    desc.label = label;
    return sg_make_buffer(&desc);
}

std::array<float, 4> transformPoint(const Rml::Matrix4f& m, float x, float y)
{
    std::array<float, 4> out{};
    // The point is taken as (x, y, 0, 1): column 2 drops out and column 3 adds the translation
    // part.
    for (int row = 0; row < 4; ++row)
        out[row] = m(row, 0) * x + m(row, 1) * y + m(row, 3);
    return out;
}

} // namespace

RenderInterfaceSokol::RenderInterfaceSokol()
    : shaders_(makeShader("rmlui_color_shader", "vs_params_color", kColorFragmentSource, false),
               makeShader("rmlui_shader", "vs_params", kTexturedFragmentSource, true))
{
    // Starts on the colour shader; RenderGeometry switches the pipeline when a texture is used.
    pipelineDesc_ = makePipelineDesc(shaders_.first);
    pipeline_ = sg_make_pipeline(&pipelineDesc_);
}

RenderInterfaceSokol::~RenderInterfaceSokol()
{
    sg_destroy_shader(shaders_.first);
    sg_destroy_shader(shaders_.second);
}

void RenderInterfaceSokol::SetViewport(int width, int height)
{
    viewportWidth_ = width;
    viewportHeight_ = height;
}

void RenderInterfaceSokol::BeginFrame()
{
    const float width = static_cast<float>(viewportWidth_);
    const float height = static_cast<float>(viewportHeight_);
    // Maps pixel (0,0) to clip (-1,1) and (width,height) to (1,-1), flipping y for RmlUi's
    // top-left origin; e.g. with width 800, x=400 gives 400*2/800-1 = 0.
    projection_ = Rml::Matrix4f::FromColumns({2.0f / width, 0, 0, 0}, {0, -2.0f / height, 0, 0},
                                             {0, 0, 0.0001f, 0}, {-1, 1, -0.0f, 1});
    // Clears any element transform left from the previous frame, so transform_ becomes the bare
    // projection.
    SetTransform(nullptr);
}

void RenderInterfaceSokol::SetTransform(const Rml::Matrix4f* transform)
{
    transformActive_ = transform != nullptr;
    // transform_ always includes the projection; transformActive_ records only whether RmlUi
    // supplied a matrix, and that choice picks the scissor path.
    transform_ = projection_ * (transform ? *transform : Rml::Matrix4f::Identity());
}

void RenderInterfaceSokol::RenderGeometry(Rml::Vertex* vertices, int num_vertices, int* indices, int num_indices,
                                          Rml::TextureHandle texture, const Rml::Vector2f& translation)
{
    const sg_shader shader = texture != 0 ? shaders_.second : shaders_.first;
    // Rebuilding only on a change keeps consecutive draws of the same kind on one pipeline.
    if (shader.id != pipelineDesc_.shader.id) {
        sg_destroy_pipeline(pipeline_);
        pipelineDesc_.shader = shader;
        pipeline_ = sg_make_pipeline(&pipelineDesc_);
    }
    sg_apply_pipeline(pipeline_);

    const std::vector<ShaderVertex> converted = convert(vertices, num_vertices);
    const sg_buffer vertexBuffer = makeBuffer(SG_BUFFERTYPE_VERTEXBUFFER, converted.data(),
                                              converted.size() * sizeof(ShaderVertex), "RmlUi Vertices");
    const sg_buffer indexBuffer = makeBuffer(SG_BUFFERTYPE_INDEXBUFFER, indices,
                                             static_cast<size_t>(std::max(num_indices, 0)) * sizeof(uint32_t),
                                             "RmlUi Indices");
    bindings_.vertex_buffers[0] = vertexBuffer;
    bindings_.index_buffer = indexBuffer;
    // The texture handle is a sokol image id, as GenerateTexture hands it out.
    if (texture != 0)
        bindings_.fs_images[0] = {static_cast<uint32_t>(texture)};
    sg_apply_bindings(&bindings_);

    // The first vec4 holds the translation with zero z and w. The 16 matrix floats follow in
    // storage order as params[1] to params[4].
    std::array<float, kUniformVectors * 4> uniforms{translation.x, translation.y, 0.0f, 0.0f};
    std::copy(transform_.data.begin(), transform_.data.end(), uniforms.begin() + 4);
    const sg_range uniformRange{uniforms.data(), kUniformBytes};
    sg_apply_uniforms(SG_SHADERSTAGE_VS, 0, &uniformRange);

    // The buffers made above live only for this draw.
    sg_draw(0, num_indices, 1);
    sg_destroy_buffer(vertexBuffer);
    sg_destroy_buffer(indexBuffer);
}

void RenderInterfaceSokol::SetScissorRegion(int x, int y, int width, int height)
{
    // Stored so EnableScissorRegion(true) can apply it again.
    scissor_ = {x, y, width, height};
    applyScissor(scissor_);
}

void RenderInterfaceSokol::EnableScissorRegion(bool enable)
{
    // The pass keeps scissoring on, so "off" is a rectangle over the whole viewport.
    if (enable)
        applyScissor(scissor_);
    else
        sg_apply_scissor_rect(0, 0, viewportWidth_, viewportHeight_, false);
}

void RenderInterfaceSokol::applyScissor(const ScissorRect& rect) const
{
    if (!transformActive_) {
        // Flips y to GL's bottom-left origin: with viewport height 600, a rect at y=100 of height
        // 50 starts at 600-150 = 450.
        sg_apply_scissor_rect(rect.x, viewportHeight_ - (rect.y + rect.height), rect.width, rect.height, false);
        return;
    }
    // The pipeline has no stencil state, so a transformed clip rectangle becomes the scissor box
    // around its corners: exact for translations and scales, the enclosing box under rotation.
    float left = INFINITY, right = -INFINITY, bottom = INFINITY, top = -INFINITY;
    const float xs[] = {float(rect.x), float(rect.x + rect.width)};
    const float ys[] = {float(rect.y), float(rect.y + rect.height)};
    for (float cornerX : xs)
        for (float cornerY : ys) {
            const std::array<float, 4> clip = transformPoint(transform_, cornerX, cornerY);
            // Perspective divide, then NDC -1..1 to pixels, e.g. NDC 0 at width 800 gives 400. The
            // projection already flipped y, so no further flip is needed.
            const float pixelX = (clip[0] / clip[3] + 1.0f) * 0.5f * static_cast<float>(viewportWidth_);
            const float pixelY = (clip[1] / clip[3] + 1.0f) * 0.5f * static_cast<float>(viewportHeight_);
            left = std::min(left, pixelX);
            right = std::max(right, pixelX);
            bottom = std::min(bottom, pixelY);
            top = std::max(top, pixelY);
        }
    // Low edges are floored and high edges ceiled, so every partly covered pixel is inside; e.g.
    // 10.3 to 20.6 gives x 10, width 11.
    const int x = static_cast<int>(std::floor(left));
    const int y = static_cast<int>(std::floor(bottom));
    sg_apply_scissor_rect(x, y, static_cast<int>(std::ceil(right)) - x, static_cast<int>(std::ceil(top)) - y, false);
}

bool RenderInterfaceSokol::GenerateTexture(Rml::TextureHandle& texture_handle, const Rml::byte* source,
                                           const Rml::Vector2i& source_dimensions)
{
    sg_image_desc desc{};
    desc.type = SG_IMAGETYPE_2D;
    desc.pixel_format = SG_PIXELFORMAT_RGBA8;
    desc.width = source_dimensions.x;
    desc.height = source_dimensions.y;
    desc.num_mipmaps = 1;
    desc.min_filter = SG_FILTER_LINEAR;
    desc.mag_filter = SG_FILTER_LINEAR;
    desc.wrap_u = SG_WRAP_CLAMP_TO_EDGE;
    desc.wrap_v = SG_WRAP_CLAMP_TO_EDGE;
    desc.wrap_w = SG_WRAP_CLAMP_TO_EDGE;
    // A null source gives an image made without pixel data; otherwise the size is width x height x
    // 4 bytes, e.g. 64x32 is 8192.
    const size_t size = source ? static_cast<size_t>(std::max(desc.width, 0)) * std::max(desc.height, 0) * 4 : 0;
    desc.data.subimage[0][0] = {source, size};
    desc.label = "rmlui-generate-texture";
    // The sokol image id itself becomes the RmlUi handle, and RenderGeometry treats 0 as
    // untextured.
    texture_handle = sg_make_image(&desc).id;
    return true;
}

bool RenderInterfaceSokol::LoadTexture(Rml::TextureHandle& texture_handle, Rml::Vector2i& texture_dimensions,
                                       const Rml::String& source)
{
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load(source.c_str(), &width, &height, &channels, 4);
    // On a failed load the dimensions are zeroed and GenerateTexture still runs, with a null
    // source.
    if (!pixels)
        width = height = 0;
    texture_dimensions = {width, height};
    const bool generated = GenerateTexture(texture_handle, pixels, texture_dimensions);
    // The stb pixel memory is released once the image has been made.
    stbi_image_free(pixels);
    return generated;
}

void RenderInterfaceSokol::ReleaseTexture(Rml::TextureHandle texture_handle)
{
    // Rebuilds the sokol image handle from the id that GenerateTexture stored.
    sg_destroy_image({static_cast<uint32_t>(texture_handle)});
}
