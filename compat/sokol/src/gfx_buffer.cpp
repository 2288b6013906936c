// Immutable vertex and index buffers.
#include "gfx_state.h"

using namespace sokol_gfx;

namespace {

// Returns null when the description is acceptable, otherwise a message that reserve reports. An
// immutable buffer gets all its bytes at creation, so a null pointer or a size mismatch is
// refused: size 64 with 32 bytes of data fails.
const char* problemWith(const sg_buffer_desc& desc)
{
    if (desc.size == 0)
        return "size is 0";
    if (desc.data.ptr == nullptr || desc.data.size != desc.size)
        return "an immutable buffer needs content of its whole size";
    return nullptr;
}

} // namespace

sg_buffer sg_make_buffer(const sg_buffer_desc* desc)
{
    uint32_t id = SG_INVALID_ID;
    Buffer* buffer = reserve(state().buffers, id, "buffer", desc->label, [&] { return problemWith(*desc); });
    if (!buffer)
        return {id};
    // An unset type becomes a vertex buffer. sg_apply_bindings checks this type per slot, so an
    // index buffer must say so explicitly.
    buffer->type = desc->type == _SG_BUFFERTYPE_DEFAULT ? SG_BUFFERTYPE_VERTEXBUFFER : desc->type;
    glGenBuffers(1, &buffer->name);
    // Uploading through the array target leaves the vertex array's index binding alone.
    glBindBuffer(GL_ARRAY_BUFFER, buffer->name);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(desc->size), desc->data.ptr, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    buffer->valid = true;
    return {id};
}

void sg_destroy_buffer(sg_buffer buffer)
{
    // An unknown or stale id takes nothing, so nothing is deleted.
    release(state().buffers, buffer.id, [](const Buffer& taken) { glDeleteBuffers(1, &taken.name); });
}
