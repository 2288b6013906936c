// GLSL programs with their uniform blocks (float4 arrays set through glUniform4fv) and the
// fragment-stage images' samplers.
#include <string>

#include "gfx_state.h"

using namespace sokol_gfx;

namespace {

// The entry may be left null, but if given it must be "main".
const char* problemWithStage(const sg_shader_stage_desc& stage)
{
    if (stage.source == nullptr)
        return "a stage has no source";
    if (stage.entry != nullptr && std::string(stage.entry) != "main")
        return "GLSL stages start at main";
    for (const sg_shader_uniform_block_desc& block : stage.uniform_blocks) {
        size_t size = 0;
        for (const sg_shader_uniform_desc& uniform : block.uniforms) {
            if (uniform.type == SG_UNIFORMTYPE_INVALID)
                break;
            // Each uniform takes 16 bytes per array element: counts 1 and 4 make 80, so the block
            // must declare size 80. A block whose first uniform is unset counts 0 and passes only
            // with size 0.
            size += 16 * static_cast<size_t>(uniform.array_count == 0 ? 1 : uniform.array_count);
        }
        if (size != block.size)
            return "a uniform block's size differs from its uniforms'";
    }
    for (const sg_shader_image_desc& image : stage.images) {
        // Images are listed without gaps; the first one without a name ends the list.
        if (image.name == nullptr)
            break;
        if ((image.image_type != _SG_IMAGETYPE_DEFAULT && image.image_type != SG_IMAGETYPE_2D) ||
            (image.sampler_type != _SG_SAMPLERTYPE_DEFAULT && image.sampler_type != SG_SAMPLERTYPE_FLOAT))
            return "only 2D float images are offered";
    }
    return nullptr;
}

const char* problemWith(const sg_shader_desc& desc)
{
    // Only fragment-stage images get samplers, so a vertex-stage image is refused.
    if (desc.vs.images[0].name != nullptr)
        return "vertex-stage images are not offered";
    if (const char* problem = problemWithStage(desc.vs))
        return problem;
    return problemWithStage(desc.fs);
}

// The info log of a shader or program, read with the getters of its kind.
template <typename GetParameter, typename GetLog>
std::string infoLog(GLuint object, GetParameter getParameter, GetLog getLog)
{
    GLint length = 0;
    getParameter(object, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(length), '\0');
    getLog(object, length, nullptr, log.data());
    return log;
}

// 0 when the source does not compile (reported).
GLuint compileStage(GLenum type, const char* source, const char* label)
{
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE)
        return shader;
    reportError(type == GL_VERTEX_SHADER ? "vertex stage of shader" : "fragment stage of shader", label,
                infoLog(shader, glGetShaderiv, glGetShaderInfoLog));
    // The failed stage is deleted here; the caller gets 0 and owns nothing.
    glDeleteShader(shader);
    return 0;
}

// 0 when a stage does not compile or the program does not link (reported).
GLuint linkProgram(const sg_shader_desc& desc)
{
    const GLuint vertex = compileStage(GL_VERTEX_SHADER, desc.vs.source, desc.label);
    // The fragment stage is compiled only after the vertex stage succeeded. When either fails,
    // deleting vertex frees the compiled vertex stage, and GL ignores 0 when it failed.
    const GLuint fragment = vertex ? compileStage(GL_FRAGMENT_SHADER, desc.fs.source, desc.label) : 0;
    if (!fragment) {
        glDeleteShader(vertex);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    // Bound before linking, so attribute i gets location i, the location enableAttributes feeds.
    for (GLuint index = 0; index < SG_MAX_VERTEX_ATTRIBUTES; ++index)
        if (desc.attrs[index].name != nullptr)
            glBindAttribLocation(program, index, desc.attrs[index].name);
    glLinkProgram(program);
    // Attached shaders live on inside the program until it is deleted, so they can be released
    // right after linking.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked == GL_TRUE)
        return program;
    reportError("shader", desc.label, infoLog(program, glGetProgramiv, glGetProgramInfoLog));
    glDeleteProgram(program);
    return 0;
}

// One block is kept for every descriptor slot, used or not, so the index passed to
// sg_apply_uniforms matches the descriptor's. Unused slots keep size 0, which sg_apply_uniforms
// refuses.
std::vector<UniformBlock> findUniformBlocks(GLuint program, const sg_shader_stage_desc& stage)
{
    std::vector<UniformBlock> blocks;
    for (const sg_shader_uniform_block_desc& blockDesc : stage.uniform_blocks) {
        UniformBlock& block = blocks.emplace_back();
        block.size = blockDesc.size;
        for (const sg_shader_uniform_desc& uniform : blockDesc.uniforms) {
            if (uniform.type == SG_UNIFORMTYPE_INVALID)
                break;
            // A uniform the compiler removed has location -1, which glUniform ignores.
            block.uniforms.push_back({glGetUniformLocation(program, uniform.name),
                                      uniform.array_count == 0 ? 1 : uniform.array_count});
        }
    }
    return blocks;
}

std::vector<GLint> findSamplers(GLuint program, const sg_shader_stage_desc& stage)
{
    std::vector<GLint> locations;
    // Sampler i belongs to fragment image i and is set to texture unit i by sg_apply_pipeline.
    for (int index = 0; index < SG_MAX_SHADERSTAGE_IMAGES && stage.images[index].name != nullptr; ++index)
        locations.push_back(glGetUniformLocation(program, stage.images[index].name));
    return locations;
}

} // namespace

sg_shader sg_make_shader(const sg_shader_desc* desc)
{
    uint32_t id = SG_INVALID_ID;
    Shader* shader = reserve(state().shaders, id, "shader", desc->label, [&] { return problemWith(*desc); });
    if (!shader)
        return {id};
    // A failed link leaves the slot holding an invalid shader; pipelines made with it are refused.
    shader->program = linkProgram(*desc);
    if (!shader->program)
        return {id};
    // Uniform locations exist only after linking, so they are read now.
    shader->blocks[SG_SHADERSTAGE_VS] = findUniformBlocks(shader->program, desc->vs);
    shader->blocks[SG_SHADERSTAGE_FS] = findUniformBlocks(shader->program, desc->fs);
    shader->samplers = findSamplers(shader->program, desc->fs);
    shader->valid = true;
    return {id};
}

void sg_destroy_shader(sg_shader shader)
{
    // Deletes the program only while the context still exists; the slot is freed either way.
    release(state().shaders, shader.id, [](const Shader& taken) { glDeleteProgram(taken.program); });
}
