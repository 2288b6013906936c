// The default pass and everything recorded inside it: pipeline, bindings, uniforms, scissor, draws.
#include <algorithm>

#include "gfx_state.h"

using namespace sokol_gfx;

namespace {

// Every factor not listed, ONE included, maps to GL_ONE.
GLenum glBlendFactor(sg_blend_factor factor)
{
    switch (factor) {
    case SG_BLENDFACTOR_ZERO:
        return GL_ZERO;
    case SG_BLENDFACTOR_SRC_ALPHA:
        return GL_SRC_ALPHA;
    case SG_BLENDFACTOR_ONE_MINUS_SRC_ALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    default:
        return GL_ONE;
    }
}

// LOAD keeps an attachment and CLEAR uses the given value. Any other action, the default included,
// clears to opaque black, depth 1.0 or stencil 0.
void clearAttachments(const sg_pass_action& action)
{
    // Clears obey the write masks and the scissor test, so open both first.
    glDisable(GL_SCISSOR_TEST);
    // These masks stay fully open after the clear, until sg_apply_pipeline sets the colour and
    // depth masks again.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);

    GLbitfield mask = 0;
    const sg_color_attachment_action& color = action.colors[0];
    if (color.action != SG_ACTION_LOAD) {
        const sg_color value = color.action == SG_ACTION_CLEAR ? color.value : sg_color{0.0f, 0.0f, 0.0f, 1.0f};
        glClearColor(value.r, value.g, value.b, value.a);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (action.depth.action != SG_ACTION_LOAD) {
        glClearDepth(action.depth.action == SG_ACTION_CLEAR ? action.depth.value : 1.0);
        mask |= GL_DEPTH_BUFFER_BIT;
    }
    if (action.stencil.action != SG_ACTION_LOAD) {
        glClearStencil(action.stencil.action == SG_ACTION_CLEAR ? action.stencil.value : 0);
        mask |= GL_STENCIL_BUFFER_BIT;
    }
    // When all three attachments are LOAD, nothing is cleared.
    if (mask != 0)
        glClear(mask);
}

// Pipeline attribute i goes to location i, the location linkProgram binds for the shader's
// attribute i. Locations past the pipeline's attributes are disabled so that arrays enabled by an
// earlier pipeline do not stay on. The offsets are read against the buffer bound to
// GL_ARRAY_BUFFER, so the vertex buffer must be bound first.
void enableAttributes(const Pipeline& pipeline)
{
    for (size_t index = 0; index < SG_MAX_VERTEX_ATTRIBUTES; ++index) {
        const GLuint location = static_cast<GLuint>(index);
        if (index >= pipeline.attributes.size()) {
            glDisableVertexAttribArray(location);
            continue;
        }
        const VertexAttribute& attribute = pipeline.attributes[index];
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, attribute.components, GL_FLOAT, GL_FALSE, pipeline.stride,
                              reinterpret_cast<const void*>(static_cast<uintptr_t>(attribute.offset)));
    }
}

// The pipeline applied in this pass with its shader; nulls when nothing usable is applied.
struct Applied {
    const Pipeline* pipeline = nullptr;
    const Shader* shader = nullptr;
};

// Looks the pipeline and shader up again on every call, so destroying either after it was applied
// makes later bindings, uniforms and draws skip. Only a pipeline that sg_apply_pipeline accepted
// is ever recorded as applied.
Applied applied()
{
    State& s = state();
    const Pipeline* pipeline = s.inPass ? s.pipelines.find(s.appliedPipeline) : nullptr;
    const Shader* shader = pipeline ? s.shaders.find(pipeline->shader) : nullptr;
    if (!shader)
        return {};
    return {pipeline, shader};
}

bool usableBuffer(uint32_t id, sg_buffer_type type)
{
    const Buffer* buffer = state().buffers.find(id);
    // The type must match the slot: a buffer made as an index buffer is refused as a vertex
    // buffer, and the reverse.
    return buffer && buffer->valid && buffer->type == type;
}

bool usableImage(uint32_t id)
{
    const Image* image = state().images.find(id);
    return image && image->valid;
}

} // namespace

void sg_begin_default_pass(const sg_pass_action* pass_action, int width, int height)
{
    State& s = state();
    // Ignored when the layer is not set up or a pass is already open.
    if (!s.valid || s.inPass)
        return;
    // Negative sizes clamp to 0, giving an empty viewport and scissor.
    width = std::max(width, 0);
    height = std::max(height, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    clearAttachments(*pass_action);
    // Scissoring stays on for the whole pass; without an applied rectangle it covers the pass.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, width, height);
    // Culling stays off for the whole pass; no pipeline here turns it on.
    glDisable(GL_CULL_FACE);
    s.inPass = true;
    // Kept so that sg_apply_scissor_rect can flip rectangles given from the top left.
    s.passHeight = height;
    // Nothing from an earlier pass carries over: a pipeline and bindings must be applied again
    // before drawing.
    s.appliedPipeline = SG_INVALID_ID;
    s.bindingsApplied = false;
}

void sg_apply_pipeline(sg_pipeline id)
{
    State& s = state();
    if (!s.inPass)
        return;
    // Clearing first means a failed apply leaves nothing applied, so draws skip until a working
    // pipeline is applied. A new pipeline also starts with no rejected uniforms.
    s.appliedPipeline = SG_INVALID_ID;
    s.bindingsApplied = false;
    s.uniformsRejected = false;
    const Pipeline* pipeline = s.pipelines.find(id.id);
    const Shader* shader = pipeline ? s.shaders.find(pipeline->shader) : nullptr;
    if (!pipeline || !pipeline->valid || !shader)
        return;
    glUseProgram(shader->program);
    // Fragment-stage image i samples texture unit i, the unit sg_apply_bindings binds it to.
    for (size_t unit = 0; unit < shader->samplers.size(); ++unit)
        glUniform1i(shader->samplers[unit], static_cast<GLint>(unit));
    // The depth test is on for every pipeline; the compare function alone decides what passes.
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(pipeline->depthCompare);
    glDepthMask(pipeline->depthWrite ? GL_TRUE : GL_FALSE);
    const sg_color_mask mask = pipeline->writeMask;
    glColorMask((mask & SG_COLORMASK_R) != 0, (mask & SG_COLORMASK_G) != 0, (mask & SG_COLORMASK_B) != 0,
                (mask & SG_COLORMASK_A) != 0);
    const sg_blend_state& blend = pipeline->blend;
    if (blend.enabled) {
        glEnable(GL_BLEND);
        glBlendFuncSeparate(glBlendFactor(blend.src_factor_rgb), glBlendFactor(blend.dst_factor_rgb),
                            glBlendFactor(blend.src_factor_alpha), glBlendFactor(blend.dst_factor_alpha));
        // Both equations always add.
        glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
    } else {
        glDisable(GL_BLEND);
    }
    // Recorded only after all of its state was set, so an applied pipeline is always a complete
    // one.
    s.appliedPipeline = id.id;
}

void sg_apply_bindings(const sg_bindings* bindings)
{
    State& s = state();
    // Cleared first, so bindings that fail any check block draws instead of leaving the previous
    // bindings in use.
    s.bindingsApplied = false;
    const auto [pipeline, shader] = applied();
    if (!pipeline)
        return;
    // An index buffer is needed only by 32-bit indexed pipelines; otherwise the index slot is
    // ignored.
    const bool indexed = pipeline->indexType == SG_INDEXTYPE_UINT32;
    if (!usableBuffer(bindings->vertex_buffers[0].id, SG_BUFFERTYPE_VERTEXBUFFER) ||
        (indexed && !usableBuffer(bindings->index_buffer.id, SG_BUFFERTYPE_INDEXBUFFER)))
        return;
    // Each fragment image the shader declares needs a valid image. Image slots past that count are
    // ignored.
    const size_t imageCount = shader->samplers.size();
    for (size_t unit = 0; unit < imageCount; ++unit)
        if (!usableImage(bindings->fs_images[unit].id))
            return;

    // Bound before enableAttributes, because glVertexAttribPointer ties each attribute to the
    // buffer bound at that moment.
    glBindBuffer(GL_ARRAY_BUFFER, s.buffers.find(bindings->vertex_buffers[0].id)->name);
    enableAttributes(*pipeline);
    // A non-indexed pipeline unbinds the index buffer from the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexed ? s.buffers.find(bindings->index_buffer.id)->name : 0);
    for (size_t unit = 0; unit < imageCount; ++unit) {
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glBindTexture(GL_TEXTURE_2D, s.images.find(bindings->fs_images[unit].id)->name);
    }
    // Leaves unit 0 active, the unit whose binding sg_make_image saves and restores.
    glActiveTexture(GL_TEXTURE0);
    s.bindingsApplied = true;
}

void sg_apply_uniforms(sg_shader_stage stage, int ub_index, const sg_range* data)
{
    State& s = state();
    const Shader* shader = applied().shader;
    if (!shader)
        return;
    const std::vector<UniformBlock>& blocks = shader->blocks[stage];
    // Refuses an index out of range, a block declared empty, or data of the wrong size: a block of
    // two float4 uniforms (32 bytes) accepts only 32 bytes. A refusal blocks draws until the next
    // sg_apply_pipeline; a later accepted call does not lift it.
    if (ub_index < 0 || static_cast<size_t>(ub_index) >= blocks.size() || blocks[ub_index].size == 0 ||
        data->size != blocks[ub_index].size) {
        s.uniformsRejected = true;
        return;
    }
    const auto* values = static_cast<const GLfloat*>(data->ptr);
    // Each uniform consumes 16 bytes per array element. With counts 1 and 3, the first reads
    // floats 0 to 3 and the second floats 4 to 15, 64 bytes in all, which is the block size
    // checked when the shader was made.
    for (const Uniform& uniform : blocks[ub_index].uniforms) {
        glUniform4fv(uniform.location, uniform.count, values);
        values += 4 * uniform.count;
    }
}

void sg_apply_scissor_rect(int x, int y, int width, int height, bool origin_top_left)
{
    State& s = state();
    if (!s.inPass)
        return;
    width = std::max(width, 0);
    height = std::max(height, 0);
    // GL counts y from the bottom. With a pass height of 600, a top-left rectangle at y 10 and
    // height 50 becomes y = 600 - (10 + 50) = 540.
    glScissor(x, origin_top_left ? s.passHeight - (y + height) : y, width, height);
}

void sg_draw(int base_element, int num_elements, int num_instances)
{
    const State& s = state();
    const Pipeline* pipeline = applied().pipeline;
    // Any unmet condition skips the draw without a report.
    if (!pipeline || !s.bindingsApplied || s.uniformsRejected || base_element < 0 ||
        num_elements <= 0 || num_instances <= 0)
        return;
    // The index offset is in bytes, 4 per 32-bit index: base element 6 starts at byte 24.
    if (pipeline->indexType == SG_INDEXTYPE_UINT32)
        glDrawElementsInstanced(GL_TRIANGLES, num_elements, GL_UNSIGNED_INT,
                                reinterpret_cast<const void*>(static_cast<uintptr_t>(base_element) * 4),
                                num_instances);
    else
        glDrawArraysInstanced(GL_TRIANGLES, base_element, num_elements, num_instances);
}

void sg_end_pass()
{
    State& s = state();
    // Resets what was applied so that the next pass starts clean, even when no pass was open.
    s.inPass = false;
    s.appliedPipeline = SG_INVALID_ID;
    s.bindingsApplied = false;
}

void sg_commit()
{
    // Commits are ignored unless the layer is set up.
    if (state().valid)
        glFlush();
}
