// Set-up and shut-down of the graphics layer, and its one state.
#include <cstdio>

#include "gfx_state.h"

namespace sokol_gfx {

// One state for the whole process, built on first use and reset by sg_shutdown.
State& state()
{
    static State instance;
    return instance;
}

void reportError(const char* what, const char* label, const std::string& detail)
{
    // reportError("buffer", "quad", "size is 0") prints "sg: buffer 'quad' failed: size is 0". A
    // null label prints empty quotes, and an empty detail drops the colon.
    std::fprintf(stderr, "sg: %s '%s' failed%s%s\n", what, label ? label : "", detail.empty() ? "" : ": ",
                 detail.c_str());
}

namespace {

// Slot indices live in the low 16 bits of an id.
constexpr int kMaxPoolSize = 0xFFFF;

int orDefault(int value, int fallback)
{
    return value == 0 ? fallback : value;
}

// Zero in any field means its default: pools of 128 buffers, 128 images, 32 shaders and 64
// pipelines, an RGBA8 colour and depth-stencil framebuffer, and 1 sample.
sg_desc resolve(const sg_desc& desc)
{
    sg_desc resolved = desc;
    resolved.buffer_pool_size = orDefault(desc.buffer_pool_size, 128);
    resolved.image_pool_size = orDefault(desc.image_pool_size, 128);
    resolved.shader_pool_size = orDefault(desc.shader_pool_size, 32);
    resolved.pipeline_pool_size = orDefault(desc.pipeline_pool_size, 64);
    if (resolved.context.color_format == _SG_PIXELFORMAT_DEFAULT)
        resolved.context.color_format = SG_PIXELFORMAT_RGBA8;
    if (resolved.context.depth_format == _SG_PIXELFORMAT_DEFAULT)
        resolved.context.depth_format = SG_PIXELFORMAT_DEPTH_STENCIL;
    resolved.context.sample_count = orDefault(desc.context.sample_count, 1);
    return resolved;
}

bool poolSizesUsable(const sg_desc& desc)
{
    // Zeros were already replaced by resolve, so this refuses negative sizes and sizes above
    // 65535.
    for (int size : {desc.buffer_pool_size, desc.image_pool_size, desc.shader_pool_size, desc.pipeline_pool_size})
        if (size < 1 || size > kMaxPoolSize)
            return false;
    return true;
}

bool hasGl33Context()
{
    // Needs a current desktop GL context of version 3.3 or newer; epoxy reports the version as
    // major * 10 + minor.
    return contextCurrent() && epoxy_is_desktop_gl() && epoxy_gl_version() >= 33;
}

} // namespace

// glGetString answers null while no context is current on this thread.
bool contextCurrent()
{
    return glGetString(GL_VERSION) != nullptr;
}

} // namespace sokol_gfx

using namespace sokol_gfx;

void sg_setup(const sg_desc* desc)
{
    // Shutting down first lets sg_setup be called again, releasing the previous resources. When a
    // check below fails, the layer stays not set up and every later call is ignored.
    sg_shutdown();
    const sg_desc resolved = resolve(*desc);
    if (!poolSizesUsable(resolved) || !hasGl33Context())
        return;

    State& s = state();
    s.desc = resolved;
    // Fresh pools replace the old ones, so ids from before this call no longer find anything.
    s.buffers = Pool<Buffer>(resolved.buffer_pool_size);
    s.images = Pool<Image>(resolved.image_pool_size);
    s.shaders = Pool<Shader>(resolved.shader_pool_size);
    s.pipelines = Pool<Pipeline>(resolved.pipeline_pool_size);
    // The core profile draws nothing without a bound vertex array object.
    glGenVertexArrays(1, &s.vertexArray);
    glBindVertexArray(s.vertexArray);
    s.valid = true;
}

bool sg_isvalid()
{
    return state().valid;
}

void sg_shutdown()
{
    State& s = state();
    if (!s.valid)
        return;
    // Without a current context the GL objects are already gone with it, so only the bookkeeping
    // is dropped.
    if (contextCurrent()) {
        for (const Shader& shader : s.shaders.takeAll())
            glDeleteProgram(shader.program);
        for (const Image& image : s.images.takeAll())
            glDeleteTextures(1, &image.name);
        for (const Buffer& buffer : s.buffers.takeAll())
            glDeleteBuffers(1, &buffer.name);
        glBindVertexArray(0);
        glDeleteVertexArrays(1, &s.vertexArray);
    }
    // Resetting the whole state also drops the pipelines and ends any open pass.
    s = State{};
}
