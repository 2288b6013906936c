// Pipelines: shader, vertex layout, index type, depth and blend state, checked against the
// default framebuffer's formats.
#include "gfx_state.h"

using namespace sokol_gfx;

namespace {

GLint components(sg_vertex_format format)
{
    // Every format other than FLOAT4 counts as two floats; each component is 4 bytes in the
    // layout.
    return format == SG_VERTEXFORMAT_FLOAT4 ? 4 : 2;
}

// Compares against the formats sg_setup resolved, after filling this description's own defaults
// (depth-stencil, RGBA8, sample count 0 meaning 1). A pipeline with sample count 4 on a context of
// 1 is refused.
const char* problemWith(const sg_pipeline_desc& desc, const sg_desc& setup, Shader* shader)
{
    if (!shader || !shader->valid)
        return "its shader is missing or failed";
    const sg_pixel_format depthFormat =
        desc.depth.pixel_format == _SG_PIXELFORMAT_DEFAULT ? SG_PIXELFORMAT_DEPTH_STENCIL : desc.depth.pixel_format;
    const sg_pixel_format colorFormat =
        desc.colors[0].pixel_format == _SG_PIXELFORMAT_DEFAULT ? SG_PIXELFORMAT_RGBA8 : desc.colors[0].pixel_format;
    if (desc.color_count > 1)
        return "the default framebuffer has one colour attachment";
    if (depthFormat != setup.context.depth_format || colorFormat != setup.context.color_format ||
        (desc.sample_count == 0 ? 1 : desc.sample_count) != setup.context.sample_count)
        return "its formats differ from the default framebuffer's";
    // At least the first attribute must be set; the rest are read up to the first unset one.
    if (desc.layout.attrs[0].format == SG_VERTEXFORMAT_INVALID)
        return "it has no vertex attributes";
    return nullptr;
}

// Attributes with offset 0 follow the previous one; the stride defaults to the packed size.
void takeLayout(const sg_layout_desc& layout, Pipeline& pipeline)
{
    // Trace: a float2 and a float4, both at offset 0. The first gets offset 0 and packedEnd
    // becomes 8; the second gets offset 8 and packedEnd becomes 24. With no stride given, the
    // stride is 24.
    int packedEnd = 0;
    for (const sg_vertex_attr_desc& attr : layout.attrs) {
        // Stops at the first unset attribute; any set after it are ignored.
        if (attr.format == SG_VERTEXFORMAT_INVALID)
            break;
        const int offset = attr.offset != 0 ? attr.offset : packedEnd;
        pipeline.attributes.push_back({components(attr.format), offset});
        packedEnd = offset + 4 * components(attr.format);
    }
    pipeline.stride = layout.buffers[0].stride != 0 ? layout.buffers[0].stride : packedEnd;
}

sg_blend_state withDefaults(sg_blend_state blend)
{
    // Unset factors give ONE for the source and ZERO for the destination, so blending with nothing
    // specified replaces the destination.
    auto orDefault = [](sg_blend_factor factor, sg_blend_factor fallback) {
        return factor == _SG_BLENDFACTOR_DEFAULT ? fallback : factor;
    };
    blend.src_factor_rgb = orDefault(blend.src_factor_rgb, SG_BLENDFACTOR_ONE);
    blend.dst_factor_rgb = orDefault(blend.dst_factor_rgb, SG_BLENDFACTOR_ZERO);
    blend.src_factor_alpha = orDefault(blend.src_factor_alpha, SG_BLENDFACTOR_ONE);
    blend.dst_factor_alpha = orDefault(blend.dst_factor_alpha, SG_BLENDFACTOR_ZERO);
    return blend;
}

} // namespace

sg_pipeline sg_make_pipeline(const sg_pipeline_desc* desc)
{
    State& s = state();
    uint32_t id = SG_INVALID_ID;
    Pipeline* pipeline = reserve(s.pipelines, id, "pipeline", desc->label, [&] { return problemWith(*desc, s.desc, s.shaders.find(desc->shader.id)); });
    if (!pipeline)
        return {id};
    pipeline->shader = desc->shader.id;
    takeLayout(desc->layout, *pipeline);
    // Every index type other than UINT32 draws without indices.
    pipeline->indexType = desc->index_type == SG_INDEXTYPE_UINT32 ? SG_INDEXTYPE_UINT32 : SG_INDEXTYPE_NONE;
    // Only LESS_EQUAL is honoured; every other comparison becomes GL_ALWAYS.
    pipeline->depthCompare = desc->depth.compare == SG_COMPAREFUNC_LESS_EQUAL ? GL_LEQUAL : GL_ALWAYS;
    pipeline->depthWrite = desc->depth.write_enabled;
    pipeline->writeMask = desc->colors[0].write_mask == _SG_COLORMASK_DEFAULT ? SG_COLORMASK_RGBA
                                                                              : desc->colors[0].write_mask;
    pipeline->blend = withDefaults(desc->colors[0].blend);
    pipeline->valid = true;
    return {id};
}

void sg_destroy_pipeline(sg_pipeline pipeline)
{
    // A pipeline owns no GL object, so freeing its slot is all there is; an unknown id does
    // nothing.
    state().pipelines.take(pipeline.id);
}
