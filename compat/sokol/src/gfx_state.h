#pragma once
// Internal state of the graphics layer: the resource pools and what the current pass has applied.
#include <epoxy/gl.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sokol_gfx.h"

namespace sokol_gfx {

// A fixed number of slots. An id holds the slot index in its low 16 bits and a creation counter
// above them, so a destroyed handle never finds the slot's next occupant.
template <typename Resource>
class Pool {
public:
    Pool() = default;
    explicit Pool(int size) : slots_(static_cast<size_t>(size)) {}

    // 0 when every slot is taken.
    uint32_t add(Resource resource)
    {
        for (size_t index = 0; index < slots_.size(); ++index) {
            if (slots_[index].resource)
                continue;
            nextSerial_ = nextSerial_ % 0xFFFF + 1;
            slots_[index].id = (nextSerial_ << 16) | static_cast<uint32_t>(index);
            slots_[index].resource = std::move(resource);
            return slots_[index].id;
        }
        return SG_INVALID_ID;
    }

    Resource* find(uint32_t id)
    {
        const size_t index = id & 0xFFFF;
        if (id == SG_INVALID_ID || index >= slots_.size() || slots_[index].id != id || !slots_[index].resource)
            return nullptr;
        return &*slots_[index].resource;
    }

    // Hands the resource back to the caller, who releases its GL object.
    std::optional<Resource> take(uint32_t id)
    {
        Resource* resource = find(id);
        if (!resource)
            return std::nullopt;
        std::optional<Resource> taken = std::move(*resource);
        slots_[id & 0xFFFF].resource.reset();
        return taken;
    }

    std::vector<Resource> takeAll()
    {
        std::vector<Resource> all;
        for (Slot& slot : slots_)
            if (slot.resource) {
                all.push_back(std::move(*slot.resource));
                slot.resource.reset();
            }
        return all;
    }

private:
    struct Slot {
        uint32_t id = SG_INVALID_ID;
        std::optional<Resource> resource;
    };
    std::vector<Slot> slots_;
    uint32_t nextSerial_ = 0;
};

// Every resource records whether its creation succeeded; a failed one only holds its slot.
struct Buffer {
    bool valid = false;
    GLuint name = 0;
    sg_buffer_type type = SG_BUFFERTYPE_VERTEXBUFFER;
};

struct Image {
    bool valid = false;
    GLuint name = 0;
};

struct Uniform {
    GLint location = -1;
    int count = 0;
};

struct UniformBlock {
    size_t size = 0;
    std::vector<Uniform> uniforms;
};

struct Shader {
    bool valid = false;
    GLuint program = 0;
    std::vector<UniformBlock> blocks[2]; // per stage
    std::vector<GLint> samplers; // fragment-stage image i samples texture unit i
};

struct VertexAttribute {
    GLint components = 0;
    int offset = 0;
};

struct Pipeline {
    bool valid = false;
    uint32_t shader = SG_INVALID_ID;
    int stride = 0;
    std::vector<VertexAttribute> attributes;
    sg_index_type indexType = SG_INDEXTYPE_NONE;
    GLenum depthCompare = GL_ALWAYS; // the test stays on so that depth writes happen
    bool depthWrite = false;
    sg_color_mask writeMask = SG_COLORMASK_RGBA;
    sg_blend_state blend{};
};

struct State {
    bool valid = false;
    sg_desc desc{};
    Pool<Buffer> buffers;
    Pool<Image> images;
    Pool<Shader> shaders;
    Pool<Pipeline> pipelines;
    GLuint vertexArray = 0;

    bool inPass = false;
    int passHeight = 0;
    // What the next draw needs: a working pipeline, bindings that fit it and fitting uniforms.
    uint32_t appliedPipeline = SG_INVALID_ID;
    bool bindingsApplied = false;
    bool uniformsRejected = false;
};

State& state();

// False once the window that held the context is gone: the context took every GL object along,
// so releases only free their slots and creations fail, with no GL call made.
bool contextCurrent();

// Writes a failure of the layer to standard error, naming the resource by its label.
void reportError(const char* what, const char* label, const std::string& detail = {});

// Takes a slot for a new resource, which starts out failed, and checks its description.
// Null when the layer is not set up, the pool is full or the description is refused (both
// reported), or when no context is current; the id names the slot whenever one was taken.
template <typename Resource, typename FindProblem>
Resource* reserve(Pool<Resource>& pool, uint32_t& id, const char* what, const char* label, FindProblem findProblem)
{
    id = state().valid ? pool.add(Resource{}) : uint32_t{SG_INVALID_ID};
    if (id == SG_INVALID_ID) {
        if (state().valid)
            reportError(what, label, "pool exhausted");
        return nullptr;
    }
    // Without a context every draw is skipped anyway; a closed window is no fault to report.
    if (!contextCurrent())
        return nullptr;
    if (const char* problem = findProblem()) {
        reportError(what, label, problem);
        return nullptr;
    }
    return pool.find(id);
}

// Frees the resource's slot, and its GL object while the context still exists.
template <typename Resource, typename ReleaseGl>
void release(Pool<Resource>& pool, uint32_t id, ReleaseGl releaseGl)
{
    std::optional<Resource> taken = pool.take(id);
    if (taken && contextCurrent())
        releaseGl(*taken);
}

} // namespace sokol_gfx
