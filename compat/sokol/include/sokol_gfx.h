#pragma once
// Graphics layer: our own subset of the sokol_gfx API over OpenGL 3.3 core (entry points through
// libepoxy), for one context that is current on the calling thread for every call. Once that
// context is gone with its window, calls make no GL call: releases and shut-down only free
// slots, creations fail without a report.
//
// Calls: sg_setup, sg_isvalid, sg_shutdown; sg_make_/sg_destroy_ buffer, image, shader, pipeline;
// sg_begin_default_pass, sg_apply_pipeline, sg_apply_bindings, sg_apply_uniforms,
// sg_apply_scissor_rect, sg_draw, sg_end_pass, sg_commit.
//
// A zero field in any description means its default. Handles are pool slots; a full pool gives
// the id 0. A creation that fails (bad description, GLSL error) still takes a slot, and every draw
// that would use it is skipped, as are draws outside a pass or without a working pipeline,
// bindings that fit it and uniform blocks of the declared size. Each failed creation is reported
// on standard error with its label.
//
// Deliberately absent: offscreen passes and render targets, resource updates (all resources are
// immutable), mipmaps, cube and 3D images, vertex-stage images, stencil state, 16-bit indices,
// more than one vertex buffer, samplers and commit listeners. Face culling is always off.
#include <cstddef>
#include <cstdint>

enum {
    SG_INVALID_ID = 0,
    SG_MAX_COLOR_ATTACHMENTS = 4,
    SG_MAX_VERTEX_BUFFERS = 1,
    SG_MAX_VERTEX_ATTRIBUTES = 16,
    SG_MAX_SHADERSTAGE_IMAGES = 8,
    SG_MAX_SHADERSTAGE_UBS = 4,
    SG_MAX_UB_MEMBERS = 16,
};

struct sg_buffer { uint32_t id; };
struct sg_image { uint32_t id; };
struct sg_shader { uint32_t id; };
struct sg_pipeline { uint32_t id; };

struct sg_range {
    const void* ptr;
    size_t size;
};

struct sg_color {
    float r, g, b, a;
};

enum sg_pixel_format {
    _SG_PIXELFORMAT_DEFAULT,
    SG_PIXELFORMAT_RGBA8,
    SG_PIXELFORMAT_DEPTH_STENCIL,
};

enum sg_action {
    _SG_ACTION_DEFAULT, // clear
    SG_ACTION_CLEAR,
    SG_ACTION_LOAD,
};

enum sg_buffer_type {
    _SG_BUFFERTYPE_DEFAULT, // vertex buffer
    SG_BUFFERTYPE_VERTEXBUFFER,
    SG_BUFFERTYPE_INDEXBUFFER,
};

enum sg_usage {
    _SG_USAGE_DEFAULT, // immutable
    SG_USAGE_IMMUTABLE,
};

enum sg_image_type {
    _SG_IMAGETYPE_DEFAULT, // 2D
    SG_IMAGETYPE_2D,
};

enum sg_sampler_type {
    _SG_SAMPLERTYPE_DEFAULT, // float
    SG_SAMPLERTYPE_FLOAT,
};

enum sg_filter {
    _SG_FILTER_DEFAULT, // nearest
    SG_FILTER_NEAREST,
    SG_FILTER_LINEAR,
};

enum sg_wrap {
    _SG_WRAP_DEFAULT, // repeat
    SG_WRAP_REPEAT,
    SG_WRAP_CLAMP_TO_EDGE,
};

enum sg_shader_stage {
    SG_SHADERSTAGE_VS,
    SG_SHADERSTAGE_FS,
};

enum sg_uniform_type {
    SG_UNIFORMTYPE_INVALID,
    SG_UNIFORMTYPE_FLOAT4,
};

// Both layouts place float4 arrays the same way; the field documents what the shader declares.
enum sg_uniform_layout {
    _SG_UNIFORMLAYOUT_DEFAULT, // native
    SG_UNIFORMLAYOUT_NATIVE,
    SG_UNIFORMLAYOUT_STD140,
};

enum sg_vertex_format {
    SG_VERTEXFORMAT_INVALID,
    SG_VERTEXFORMAT_FLOAT2,
    SG_VERTEXFORMAT_FLOAT4,
};

enum sg_primitive_type {
    _SG_PRIMITIVETYPE_DEFAULT, // triangles
    SG_PRIMITIVETYPE_TRIANGLES,
};

enum sg_index_type {
    _SG_INDEXTYPE_DEFAULT, // none: sg_draw counts vertices
    SG_INDEXTYPE_NONE,
    SG_INDEXTYPE_UINT32,
};

enum sg_cull_mode {
    _SG_CULLMODE_DEFAULT, // none
    SG_CULLMODE_NONE,
};

enum sg_compare_func {
    _SG_COMPAREFUNC_DEFAULT, // always
    SG_COMPAREFUNC_LESS_EQUAL,
    SG_COMPAREFUNC_ALWAYS,
};

enum sg_blend_factor {
    _SG_BLENDFACTOR_DEFAULT, // one for sources, zero for destinations
    SG_BLENDFACTOR_ZERO,
    SG_BLENDFACTOR_ONE,
    SG_BLENDFACTOR_SRC_ALPHA,
    SG_BLENDFACTOR_ONE_MINUS_SRC_ALPHA,
};

enum sg_blend_op {
    _SG_BLENDOP_DEFAULT, // add
    SG_BLENDOP_ADD,
};

// A zero mask is the default (all channels); SG_COLORMASK_NONE writes none.
enum sg_color_mask {
    _SG_COLORMASK_DEFAULT = 0,
    SG_COLORMASK_R = 0x1,
    SG_COLORMASK_G = 0x2,
    SG_COLORMASK_B = 0x4,
    SG_COLORMASK_A = 0x8,
    SG_COLORMASK_RGBA = 0xF,
    SG_COLORMASK_NONE = 0x10,
};

// Set-up. Pool sizes default to 128 buffers, 128 images, 32 shaders and 64 pipelines; the
// default framebuffer is RGBA8 with depth-stencil and one sample.
struct sg_context_desc {
    sg_pixel_format color_format;
    sg_pixel_format depth_format;
    int sample_count;
};

struct sg_desc {
    int buffer_pool_size;
    int image_pool_size;
    int shader_pool_size;
    int pipeline_pool_size;
    sg_context_desc context;
};

// Default clear values: colour opaque black, depth 1, stencil 0.
struct sg_color_attachment_action {
    sg_action action;
    sg_color value;
};

struct sg_depth_attachment_action {
    sg_action action;
    float value;
};

struct sg_stencil_attachment_action {
    sg_action action;
    uint8_t value;
};

struct sg_pass_action {
    sg_color_attachment_action colors[SG_MAX_COLOR_ATTACHMENTS];
    sg_depth_attachment_action depth;
    sg_stencil_attachment_action stencil;
};

struct sg_buffer_desc {
    size_t size;
    sg_buffer_type type;
    sg_usage usage;
    sg_range data; // the whole content: data.size must equal size
    const char* label;
};

// [face][mip level]: the only face and level of a 2D image is [0][0].
struct sg_image_data {
    sg_range subimage[1][1];
};

struct sg_image_desc {
    sg_image_type type;
    int width;
    int height;
    int num_mipmaps; // default 1, the only value offered
    sg_pixel_format pixel_format; // default RGBA8, the only colour format offered
    sg_filter min_filter;
    sg_filter mag_filter;
    sg_wrap wrap_u;
    sg_wrap wrap_v;
    sg_wrap wrap_w;
    sg_image_data data; // width * height * 4 bytes, row 0 first
    const char* label;
};

struct sg_shader_attr_desc {
    const char* name; // bound to the attribute's index before linking
};

struct sg_shader_uniform_desc {
    const char* name;
    sg_uniform_type type;
    int array_count; // default 1
};

struct sg_shader_uniform_block_desc {
    size_t size; // must equal the sum of the uniforms' sizes
    sg_uniform_layout layout;
    sg_shader_uniform_desc uniforms[SG_MAX_UB_MEMBERS];
};

struct sg_shader_image_desc {
    const char* name; // the sampler uniform; a null name ends the list
    sg_image_type image_type;
    sg_sampler_type sampler_type;
};

struct sg_shader_stage_desc {
    const char* source; // GLSL "#version 330" source
    const char* entry; // default "main", the only entry GLSL knows
    sg_shader_uniform_block_desc uniform_blocks[SG_MAX_SHADERSTAGE_UBS];
    sg_shader_image_desc images[SG_MAX_SHADERSTAGE_IMAGES]; // fragment stage only
};

struct sg_shader_desc {
    sg_shader_attr_desc attrs[SG_MAX_VERTEX_ATTRIBUTES];
    sg_shader_stage_desc vs;
    sg_shader_stage_desc fs;
    const char* label;
};

struct sg_buffer_layout_desc {
    int stride; // default: the packed size of the attributes
};

struct sg_vertex_attr_desc {
    int offset; // default: packed after the previous attribute
    sg_vertex_format format; // an invalid format ends the list
};

struct sg_layout_desc {
    sg_buffer_layout_desc buffers[SG_MAX_VERTEX_BUFFERS];
    sg_vertex_attr_desc attrs[SG_MAX_VERTEX_ATTRIBUTES];
};

struct sg_depth_state {
    sg_pixel_format pixel_format; // default depth-stencil
    sg_compare_func compare;
    bool write_enabled;
};

struct sg_blend_state {
    bool enabled;
    sg_blend_factor src_factor_rgb;
    sg_blend_factor dst_factor_rgb;
    sg_blend_op op_rgb;
    sg_blend_factor src_factor_alpha;
    sg_blend_factor dst_factor_alpha;
    sg_blend_op op_alpha;
};

struct sg_color_target_state {
    sg_pixel_format pixel_format; // default RGBA8
    sg_color_mask write_mask;
    sg_blend_state blend;
};

struct sg_pipeline_desc {
    sg_shader shader;
    sg_layout_desc layout;
    sg_depth_state depth;
    int color_count; // default 1, the default framebuffer's one colour attachment
    sg_color_target_state colors[SG_MAX_COLOR_ATTACHMENTS];
    sg_primitive_type primitive_type;
    sg_index_type index_type;
    sg_cull_mode cull_mode;
    int sample_count; // default 1
    const char* label;
};

struct sg_bindings {
    sg_buffer vertex_buffers[SG_MAX_VERTEX_BUFFERS];
    sg_buffer index_buffer;
    sg_image fs_images[SG_MAX_SHADERSTAGE_IMAGES];
};

void sg_setup(const sg_desc* desc);
// True after a set-up that found a current OpenGL 3.3 (or later) context, until sg_shutdown.
bool sg_isvalid();
// Destroys every resource still alive.
void sg_shutdown();

sg_buffer sg_make_buffer(const sg_buffer_desc* desc);
sg_image sg_make_image(const sg_image_desc* desc);
sg_shader sg_make_shader(const sg_shader_desc* desc);
sg_pipeline sg_make_pipeline(const sg_pipeline_desc* desc);
// Unknown or already destroyed handles are ignored.
void sg_destroy_buffer(sg_buffer buffer);
void sg_destroy_image(sg_image image);
void sg_destroy_shader(sg_shader shader);
void sg_destroy_pipeline(sg_pipeline pipeline);

void sg_begin_default_pass(const sg_pass_action* pass_action, int width, int height);
void sg_apply_pipeline(sg_pipeline pipeline);
void sg_apply_bindings(const sg_bindings* bindings);
void sg_apply_uniforms(sg_shader_stage stage, int ub_index, const sg_range* data);
// Origin bottom-left unless origin_top_left; the rectangle stays in effect until the pass ends.
void sg_apply_scissor_rect(int x, int y, int width, int height, bool origin_top_left);
void sg_draw(int base_element, int num_elements, int num_instances);
void sg_end_pass();
void sg_commit();
